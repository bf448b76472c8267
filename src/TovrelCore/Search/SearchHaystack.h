#pragma once

#include <string>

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
    bool contains(const SearchTerm& term) const {
        return fingerprint_.mayContain(term.fingerprint()) && fieldsContain(term);
    }

private:
    bool fieldsContain(const SearchTerm& term) const;

    TextFingerprint fingerprint_;
    ClipRef clip_;
    std::string foldedFields_;
    QuickClipFilter offeredFilter_;
    /// Most of a history's bytes are plain texts that need no folding beyond A to Z. Those are searched where
    /// they lie and left out of `foldedFields_`, which spares a second copy of the history.
    bool searchesPlainTextInPlace_;
};

}  // namespace quellio
