/*
 * Turns a date filter into its strings and into a window of time that includes its start and
 * excludes its end. A bound left unset lets dates pass on that side.
 */
#include "TovrelCore/Search/DateRangeFilter.h"

namespace quellio {
namespace {

constexpr int kDaysOfLastWeek = 7;
constexpr int kDaysOfLastMonth = 30;

}  // namespace

std::string_view rawValue(DateRangeFilter filter) {
    // Looked up by the enumerator's position, so the order must stay that of the enum.
    constexpr std::array kRawValues{"anyTime", "today", "lastWeek", "lastMonth"};
    return kRawValues.at(static_cast<std::size_t>(filter));
}

std::string_view displayName(DateRangeFilter filter) {
    constexpr std::array kNames{"Any time", "Today", "Last 7 days", "Last 30 days"};
    return kNames.at(static_cast<std::size_t>(filter));
}

DateWindow::DateWindow(DateRangeFilter filter, Date now, const Calendar& calendar) {
    switch (filter) {
        case DateRangeFilter::anyTime: break;
        case DateRangeFilter::today:
            from_ = calendar.startOfDay(now);
            if (const auto tomorrow = calendar.addingDays(1, now)) until_ = calendar.startOfDay(*tomorrow);
            break;
        // Counts back from `now` itself, not from the start of its day, and sets no upper bound.
        case DateRangeFilter::lastWeek: from_ = calendar.addingDays(-kDaysOfLastWeek, now); break;
        case DateRangeFilter::lastMonth: from_ = calendar.addingDays(-kDaysOfLastMonth, now); break;
    }
}

}  // namespace quellio
