#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quellio {

/// A language and region whose conventions numbers, dates and sorted lists follow. Usable from any thread.
struct Locale {
    std::string identifier;  ///< such as "en_US"

    /// The locale that the environment names; "C" and "POSIX" count as en_US.
    static const Locale& current();

    /// With the locale's digit grouping: "1,234".
    std::string formatInteger(std::int64_t number) const;
    /// With digit grouping and exactly `fractionDigits` digits after the separator: "12.3".
    std::string formatDecimal(double number, int fractionDigits) const;
    /// Sorts as a person of this locale expects, ignoring case. Equal names keep their order.
    void sortIgnoringCase(std::vector<std::string>& names) const;

    bool operator==(const Locale&) const = default;
};

}  // namespace quellio
