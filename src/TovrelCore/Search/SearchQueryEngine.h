#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelCore/Search/ItemHomeLocation.h"
#include "TovrelCore/Search/SearchIndex.h"
#include "TovrelCore/Search/SearchQuery.h"

/// Turns a list of clips into the list that the strip shows. Pure functions, for any thread.
namespace quellio::SearchQueryEngine {

struct Result {
    /// The clips that pass every filter and hold every typed word, in their input order.
    std::vector<ClipRef> clips;
    /// The filters on offer among the clips that the query keeps when its quick filter is left aside.
    std::vector<QuickClipFilter> availableQuickFilters;
};

/// Words are found ignoring case but not accents; composed and decomposed accents are alike.
Result filter(const SearchIndex& index, const SearchQuery& query, Date now, const Calendar& calendar);

/// Among all the clips of the index.
std::vector<QuickClipFilter> availableQuickFilters(const SearchIndex& index);
/// For a list that has no index, such as one pinboard. In the order of the pill row.
std::vector<QuickClipFilter> availableQuickFilters(std::span<const ClipRef> clips);

/// The distinct names of the clips' source applications, sorted for a menu.
std::vector<std::string> availableSourceApps(std::span<const ClipRef> clips);

/// Where "Show in …" leads for a clip; nothing when the clip is already shown where it lives.
std::optional<ItemHomeLocation> jumpDestination(const ClipItem& clip, std::span<const Pinboard> pinboards,
                                                bool currentlySearching, std::optional<Uuid> activePinboardID);

}  // namespace quellio::SearchQueryEngine
