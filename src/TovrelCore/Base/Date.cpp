/*
 * Reads and writes ISO 8601 text and reads the system's clocks. Parsing checks the form with a
 * pattern, then the day against the calendar, and reduces the result to UTC seconds. Printing
 * limits the seconds to years of four digits, splits them into a day and a time of day, and gives
 * UTC.
 */
#include "TovrelCore/Base/Date.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "TovrelCore/Base/Pattern.h"

namespace quellio {
namespace {

namespace chrono = std::chrono;
using Seconds = chrono::duration<double>;

// The first and the last second that four digits of year can name.
constexpr double kEarliestPrintable = -62167219200;
constexpr double kLatestPrintable = 253402300799;

double printableSeconds(Date date) {
    // Clamping does not catch NaN, and rounding it to an integer below would have no meaningful
    // result. Infinities need no such case, as they end at the limits.
    if (std::isnan(date.secondsSince1970)) return 0;
    return std::clamp(date.secondsSince1970, kEarliestPrintable, kLatestPrintable);
}

std::string dayAndTime(chrono::sys_seconds moment) {
    const auto midnight = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day day(midnight);
    const chrono::hh_mm_ss time(moment - midnight);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", int(day.year()), unsigned(day.month()),
                  unsigned(day.day()), time.hours().count(), time.minutes().count(), time.seconds().count());
    return text;
}

template <typename Number>
Number numberOrZero(std::string_view digits) {
    Number number = 0;
    // `from_chars` leaves the number untouched when it finds no digits, so an empty text counts as
    // 0.
    std::from_chars(digits.begin(), digits.end(), number);
    return number;
}

}  // namespace

Date Date::now() {
    return {Seconds(chrono::system_clock::now().time_since_epoch()).count()};
}

std::optional<Date> Date::parseIso8601(std::string_view text) {
    // Groups 1 to 6 are the date and time, with any fraction in 6; groups 7 to 9 are the sign,
    // hours and minutes of the offset. Seconds end at 59, so a leap second is refused.
    static const Pattern kForm(R"(\A([0-9]{4})-([0-9]{2})-([0-9]{2}))"
                               R"(T([01][0-9]|2[0-3]):([0-5][0-9]):([0-5][0-9](?:\.[0-9]+)?))"
                               R"((?:Z|([+-])([01][0-9]|2[0-3]):?([0-5][0-9]))\z)");
    const auto match = kForm.firstMatch(text);
    if (!match) return std::nullopt;
    const auto field = [&](std::size_t group) { return numberOrZero<int>(match->group(group)); };

    const chrono::year_month_day day = chrono::year(field(1)) / field(2) / field(3);
    // The pattern lets through month 13 or 30 February; this check does not.
    if (!day.ok()) return std::nullopt;
    const auto offset = (match->group(7) == "-" ? -1 : 1) * (chrono::hours(field(8)) + chrono::minutes(field(9)));
    // Local time is UTC plus the offset, so the offset is subtracted: 08:15 at "+01:00" is 07:15
    // UTC.
    const auto minute = chrono::sys_days(day) + chrono::hours(field(4)) + chrono::minutes(field(5)) - offset;
    return Date{Seconds(minute.time_since_epoch()).count() + numberOrZero<double>(match->group(6))};
}

std::string Date::iso8601() const {
    // Rounding down, not towards zero, puts -0.5 into second -1, which is 1969-12-31T23:59:59Z.
    const chrono::seconds seconds(std::llround(std::floor(printableSeconds(*this))));
    return dayAndTime(chrono::sys_seconds(seconds)) + "Z";
}

std::string Date::iso8601WithMilliseconds() const {
    // Rounding to whole milliseconds before the split lets 1.9996 seconds carry over to 2.000. The
    // floor below then keeps the fraction within 0 to 999 before 1970 too: -250 ms is second -1
    // and 750 ms.
    const chrono::milliseconds exact(std::llround(printableSeconds(*this) * 1000));
    const auto seconds = chrono::floor<chrono::seconds>(exact);
    char fraction[32];
    std::snprintf(fraction, sizeof fraction, ".%03ldZ", (exact - seconds).count());
    return dayAndTime(chrono::sys_seconds(seconds)) + fraction;
}

double monotonicSeconds() {
    return Seconds(chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace quellio
