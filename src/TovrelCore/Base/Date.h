#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace quellio {

/// A moment in time. Lengths of time are plain seconds.
struct Date {
    double secondsSince1970 = 0;

    static Date now();
    /// Reads "2025-03-01T08:15:30Z", with an optional fraction and with "Z" or an offset such as "+01:00". A day or a
    /// time that does not exist is refused.
    static std::optional<Date> parseIso8601(std::string_view text);

    /// "2025-03-01T08:15:30Z", rounded down to the second and held within the years 0 to 9999.
    std::string iso8601() const;
    /// "2025-03-01T08:15:30.250Z".
    std::string iso8601WithMilliseconds() const;

    Date operator+(double seconds) const { return {secondsSince1970 + seconds}; }
    Date operator-(double seconds) const { return {secondsSince1970 - seconds}; }
    double operator-(Date earlier) const { return secondsSince1970 - earlier.secondsSince1970; }
    auto operator<=>(const Date&) const = default;
};

/// Seconds on a clock that is never set back, for measuring how long something took.
double monotonicSeconds();

}  // namespace quellio
