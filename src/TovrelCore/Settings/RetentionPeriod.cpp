/*
 * Names the retention periods from one table and turns a period into a cutoff date, against which
 * `shouldExpire` holds a clip's creation date.
 */
#include "TovrelCore/Settings/RetentionPeriod.h"

#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/Base/RawValue.h"
#include "TovrelCore/Clips/ClipItem.h"

namespace quellio {
namespace {

struct PeriodNames {
    std::string_view raw, display;
};

// The rows must follow the order of the enum's cases, because no column says which period a row
// belongs to. The assertion below notices a missing row, but not two that are swapped.
constexpr PeriodNames kNames[] = {
    {"oneDay", "1 Day"}, {"oneWeek", "1 Week"}, {"oneMonth", "1 Month"}, {"oneYear", "1 Year"}, {"forever", "Forever"},
};
static_assert(std::size(kNames) == kAllRetentionPeriods.size());

constexpr int kDaysInWeek = 7;
constexpr int kDaysInMonth = 30;

}  // namespace

std::string_view rawValue(RetentionPeriod period) {
    return rowOf(kNames, period).raw;
}

std::optional<RetentionPeriod> retentionPeriodFromRawValue(std::string_view raw) {
    return caseWithRawValue(kAllRetentionPeriods, raw);
}

std::string_view displayName(RetentionPeriod period) {
    return rowOf(kNames, period).display;
}

std::optional<Date> cutoffDate(RetentionPeriod period, Date relativeTo, const Calendar& calendar) {
    switch (period) {
        case RetentionPeriod::oneDay: return calendar.addingDays(-1, relativeTo);
        case RetentionPeriod::oneWeek: return calendar.addingDays(-kDaysInWeek, relativeTo);
        case RetentionPeriod::oneMonth: return calendar.addingDays(-kDaysInMonth, relativeTo);
        case RetentionPeriod::oneYear: return calendar.addingYears(-1, relativeTo);
        case RetentionPeriod::forever: break;
    }
    return std::nullopt;
}

bool shouldExpire(RetentionPeriod period, const ClipItem& item, Date relativeTo, const Calendar& calendar) {
    if (item.isPinned()) return false;
    const std::optional<Date> cutoff = cutoffDate(period, relativeTo, calendar);
    // Without a cutoff nothing expires. The comparison is strict, so a clip made exactly at the
    // cutoff stays.
    return cutoff && item.createdAt < *cutoff;
}

}  // namespace quellio
