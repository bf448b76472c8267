#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/Base/Date.h"

namespace quellio {

enum class DateRangeFilter { anyTime, today, lastWeek, lastMonth };

/// In the order of the date menu.
inline constexpr std::array kAllDateRangeFilters{DateRangeFilter::anyTime, DateRangeFilter::today,
                                                 DateRangeFilter::lastWeek, DateRangeFilter::lastMonth};

std::string_view rawValue(DateRangeFilter filter);
std::string_view displayName(DateRangeFilter filter);

/// The dates that a filter lets pass at one moment. The calendar is asked once, not for every clip.
class DateWindow {
public:
    DateWindow(DateRangeFilter filter, Date now, const Calendar& calendar);

    bool matches(Date date) const { return (!from_ || date >= *from_) && (!until_ || date < *until_); }

private:
    std::optional<Date> from_;
    std::optional<Date> until_;
};

}  // namespace quellio
