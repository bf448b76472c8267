#pragma once

#include <string>
#include <string_view>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Search/QuickClipFilter.h"
#include "TovrelCore/Search/SearchTerm.h"

namespace quellio {

/// One clip, prepared for searching: its text, source, kind, device, title, address, recognised text, colour and paths.
class SearchHaystack {
public:
    explicit SearchHaystack(ClipRef clip);
    /// Takes over what was prepared for an equal clip.
    SearchHaystack(ClipRef clip, SearchHaystack&& ofEqualClip);

    const ClipRef& clip() const { return clip_; }
    QuickClipFilter offeredFilter() const { return offeredFilter_; }
    /// The quick test: it reads nothing but this object, and is never false for a term that the clip contains.
    bool mayContain(const SearchTerm& term) const { return fingerprint_.mayContain(term.fingerprint()); }
    bool contains(const SearchTerm& term) const;
    /// Whether `contains` reads the texts for the term, or the fingerprint alone answers it.
    bool readsTextFor(const SearchTerm& term) const { return !asciiOnly_ || !term.isOneAsciiLetter(); }
    /// Asks the processor for the memory that taking the clip as a result, and `contains` if asked, are about to read.
    void prefetch(bool withText) const;

private:
    TextFingerprint fingerprint_;
    ClipRef clip_;
    /// Most of a history's bytes are plain texts that need no folding beyond A to Z. Those are searched where
    /// they lie in the clip and left out of `foldedFields_`, which spares a second copy of the history.
    std::string_view borrowedText_;
    std::string foldedFields_;
    QuickClipFilter offeredFilter_;
    /// Neither text holds a byte beyond ASCII.
    bool asciiOnly_ = false;
};

}  // namespace quellio
