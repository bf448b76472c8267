#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "TovrelCore/Base/Date.h"

namespace quellio {

struct Calendar;
struct ClipItem;

/// How long unpinned clips stay in the history.
enum class RetentionPeriod { oneDay, oneWeek, oneMonth, oneYear, forever };

inline constexpr std::array kAllRetentionPeriods = {RetentionPeriod::oneDay, RetentionPeriod::oneWeek,
                                                    RetentionPeriod::oneMonth, RetentionPeriod::oneYear,
                                                    RetentionPeriod::forever};

std::string_view rawValue(RetentionPeriod period);
std::optional<RetentionPeriod> retentionPeriodFromRawValue(std::string_view raw);
std::string_view displayName(RetentionPeriod period);

/// Unpinned clips made before this date expire; none when they are kept forever. A month is 30 days.
std::optional<Date> cutoffDate(RetentionPeriod period, Date relativeTo, const Calendar& calendar);
bool shouldExpire(RetentionPeriod period, const ClipItem& item, Date relativeTo, const Calendar& calendar);

}  // namespace quellio
