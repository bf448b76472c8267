#pragma once

#include <optional>
#include <string>

#include "TovrelCore/Clips/ClipKind.h"
#include "TovrelCore/Search/DateRangeFilter.h"
#include "TovrelCore/Search/QuickClipFilter.h"

namespace quellio {

/// What the user has asked the strip to show: the search field's text and the filters beside it.
struct SearchQuery {
    std::string text{};  ///< as typed
    std::optional<ClipKind> kindFilter{};
    std::optional<QuickClipFilter> quickFilter{};
    std::optional<std::string> sourceAppFilter{};
    DateRangeFilter dateRange = DateRangeFilter::anyTime;

    /// Whether the strip shows results from all clips instead of the current tab. A quick filter alone does not.
    bool isGlobalSearchActive() const;
    bool isActive() const { return quickFilter || isGlobalSearchActive(); }

    bool operator==(const SearchQuery&) const = default;
};

}  // namespace quellio
