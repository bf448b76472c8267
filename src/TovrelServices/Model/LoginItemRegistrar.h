#pragma once

#include <functional>
#include <string>
#include <utility>

namespace quellio {

struct LoginItemRegistrationState {
    enum class Kind { failed, enabled, requiresApproval, notRegistered, unavailable };

    Kind kind = Kind::unavailable;
    /// Why the last change failed.
    std::string message{};

    static LoginItemRegistrationState failed(std::string message) { return {Kind::failed, std::move(message)}; }

    bool operator==(const LoginItemRegistrationState&) const = default;
};

/// The service behind "Open at login". The two changes return the state after them, or throw a `std::runtime_error`.
struct LoginItemRegistrar {
    std::function<LoginItemRegistrationState()> status;
    std::function<LoginItemRegistrationState()> registerItem;
    std::function<LoginItemRegistrationState()> unregisterItem;

    /// Backed by the desktop's autostart entry.
    static LoginItemRegistrar system();
    /// Answers `unavailable` to everything.
    static LoginItemRegistrar unavailable();
};

}  // namespace quellio
