#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Locale.h"

namespace quellio {

/// The time in a card's header: one relative line, or the time above the date.
struct CardHeaderTimestamp {
    std::string primary;
    std::optional<std::string> secondary;

    bool operator==(const CardHeaderTimestamp&) const = default;
};

/// Tells dates of the last seven days relative to a reference date, and older ones absolutely. For any thread.
namespace RelativeTimeFormatter {

std::string string(Date date, Date reference, const Locale& locale, std::string_view justNowLabel);
CardHeaderTimestamp cardHeaderTimestamp(Date date, Date reference, const Locale& locale, std::string_view justNowLabel);
/// Whether both functions tell `date` the same against both references, in any one locale; without formatting it.
bool readsTheSame(Date date, Date reference, Date otherReference);
/// The first reference after `reference` against which `date` reads otherwise; none when it never will.
std::optional<Date> nextChange(Date date, Date reference);

}  // namespace RelativeTimeFormatter
}  // namespace quellio
