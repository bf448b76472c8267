#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Usage/UsageEvent.h"

/// The rules of the usage statistics: whether they are on, where they go and exactly what is sent. Any thread.
namespace quellio::UsageStatisticsPolicy {

/// These three are settings of the build. Without them nothing is sent and no link is shown.
std::string_view projectToken();
std::optional<std::string> captureURL();
std::optional<std::string> privacyURL();

/// The user's choice; until there is one, on except in the regions that ask first.
bool isOn(std::optional<bool> choice, const std::optional<std::string>& regionCode);
/// "DE" for "de_DE"; nothing when the locale names no region.
std::optional<std::string> regionCodeOf(std::string_view localeIdentifier);

/// The calendar's day of that moment, as "2025-01-06".
std::string dayKey(Date moment, const Calendar& calendar);

/// The request body for one event. Nothing when it cannot be encoded: the event is then dropped.
std::optional<Bytes> payload(const UsageEvent& event, std::string_view installID, const UsageContext& context,
                             Date timestamp);

}  // namespace quellio::UsageStatisticsPolicy
