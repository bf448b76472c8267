#pragma once

#include <optional>
#include <string>

#include "TovrelCore/Base/Date.h"

namespace quellio {

/// Gregorian arithmetic in one time zone, where a day is not always 24 hours long. Usable from any thread.
/// Every operation gives nothing for a date that the calendar cannot express.
struct Calendar {
    std::string timeZone;  ///< such as "Europe/Berlin"; empty for the system's

    static Calendar current() { return {}; }

    struct Day {
        int year = 0;
        int month = 0;  ///< 1 for January
        int day = 0;
    };

    std::optional<Day> day(Date date) const;
    std::optional<Date> startOfDay(Date date) const;
    std::optional<Date> addingDays(int days, Date date) const;
    std::optional<Date> addingYears(int years, Date date) const;
};

}  // namespace quellio
