/*
 * Does day and year arithmetic by setting an ICU calendar to a moment in a time zone, changing it
 * and reading the moment back. One ICU status runs through all the steps of an operation and is
 * checked at the end, where a failure becomes an empty result.
 */
#include "TovrelCore/Base/Calendar.h"

#include <unicode/gregocal.h>

#include <cmath>

namespace quellio {
namespace {

constexpr double kMillisecondsPerSecond = 1000;

// The calendar adopts the time zone that is created here and deletes it. ICU answers an unknown
// identifier with a zone that behaves as GMT, so a misspelt name is no failure.
icu::GregorianCalendar calendarAt(Date date, const std::string& timeZone, UErrorCode& status) {
    icu::GregorianCalendar calendar(timeZone.empty()
                                        ? icu::TimeZone::createDefault()
                                        : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)),
                                    status);
    // ICU calls that receive a failed status do nothing, so a NaN or infinite date reaches the
    // callers' check as a failure.
    if (!std::isfinite(date.secondsSince1970)) status = U_ILLEGAL_ARGUMENT_ERROR;
    calendar.setTime(date.secondsSince1970 * kMillisecondsPerSecond, status);
    return calendar;
}

/// Sets a calendar to `date`, lets `change` move it and reads the result.
std::optional<Date> moved(Date date, const std::string& timeZone, auto change) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar = calendarAt(date, timeZone, status);
    change(calendar, status);
    const UDate result = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date{result / kMillisecondsPerSecond};
}

}  // namespace

std::optional<Calendar::Day> Calendar::day(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::GregorianCalendar calendar = calendarAt(date, timeZone, status);
    // ICU counts months from 0, so January needs the 1 added.
    const Day result{.year = calendar.get(UCAL_YEAR, status),
                     .month = calendar.get(UCAL_MONTH, status) + 1,
                     .day = calendar.get(UCAL_DATE, status)};
    if (U_FAILURE(status)) return std::nullopt;
    return result;
}

std::optional<Date> Calendar::startOfDay(Date date) const {
    return moved(date, timeZone, [](icu::Calendar& calendar, UErrorCode&) {
        // Where the clocks change at midnight, it may come twice.
        calendar.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        // `set` only records the fields; the moment is worked out by `getTime` in `moved`, under
        // the option set above.
        for (const auto field : {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND}) calendar.set(field, 0);
    });
}

// Keeps the time of day, so a step over a change of the clocks may be 23 or 25 hours long.
std::optional<Date> Calendar::addingDays(int days, Date date) const {
    return moved(date, timeZone,
                 [days](icu::Calendar& calendar, UErrorCode& status) { calendar.add(UCAL_DATE, days, status); });
}

// A day that the target year lacks is moved back: 29 February 2024 plus one year is 28 February
// 2025.
std::optional<Date> Calendar::addingYears(int years, Date date) const {
    return moved(date, timeZone,
                 [years](icu::Calendar& calendar, UErrorCode& status) { calendar.add(UCAL_YEAR, years, status); });
}

}  // namespace quellio
