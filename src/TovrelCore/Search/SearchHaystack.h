#pragma once

#include <string>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Search/QuickClipFilter.h"
#include "TovrelCore/Search/TrigramSet.h"

namespace quellio {

class SearchTerm;

/// One clip, prepared for searching.
class SearchHaystack {
public:
    explicit SearchHaystack(ClipRef clip);
    /// Takes over what was prepared for an equal clip.
    SearchHaystack(ClipRef clip, SearchHaystack&& ofEqualClip);

    const ClipRef& clip() const { return clip_; }
    QuickClipFilter offeredFilter() const { return offeredFilter_; }
    bool contains(const SearchTerm& term) const;

private:
    TrigramSet trigrams_;
    ClipRef clip_;
    std::string foldedFields_;
    QuickClipFilter offeredFilter_;
    /// Most of a history's bytes are plain texts that need no folding beyond A to Z. Those are searched where
    /// they lie and left out of `foldedFields_`, which spares a second copy of the history.
    bool searchesPlainTextInPlace_;
};

}  // namespace quellio
