#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quellio {

/// An identifier of 128 bits. A default one is all zeros; the order is that of the printed form.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    /// A new random (version 4) identifier.
    static Uuid random();
    /// Reads the 8-4-4-4-12 form in either case, and nothing else.
    static std::optional<Uuid> parse(std::string_view text);

    /// The 8-4-4-4-12 form in upper case.
    std::string string() const;

    auto operator<=>(const Uuid&) const = default;
};

}  // namespace quellio

template <>
struct std::hash<quellio::Uuid> {
    std::size_t operator()(const quellio::Uuid& id) const noexcept {
        return std::hash<std::string_view>()({reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size()});
    }
};
