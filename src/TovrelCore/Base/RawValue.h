#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quellio {

/// The case whose `rawValue` is exactly this text.
template <typename Enum, std::size_t kCount>
std::optional<Enum> caseWithRawValue(const std::array<Enum, kCount>& allCases, std::string_view raw) {
    for (const Enum candidate : allCases) {
        if (rawValue(candidate) == raw) return candidate;
    }
    return std::nullopt;
}

/// The row of a table that describes an enumeration's cases in their order.
template <typename Row, std::size_t kCount, typename Enum>
constexpr const Row& rowOf(const Row (&table)[kCount], Enum value) {
    return table[static_cast<std::size_t>(value)];
}

}  // namespace quellio
