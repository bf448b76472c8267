#pragma once

#include <optional>
#include <string>

#include "TovrelCore/Settings/TovrelSettings.h"

namespace quellio {

class UserDefaults;

/// The settings that a launch starts from: the current document, else the former product's, else the defaults.
struct StoredSettings {
    TovrelSettings settings{};
    bool isFreshInstall = false;
    /// Says which document could not be decoded. `settings` then holds what could be saved of it.
    std::optional<std::string> failure{};

    /// Writes a decoded document back under the current key. One that fails to decode stays where it is.
    static StoredSettings load(UserDefaults& defaults, const UserDefaults* legacyDefaults);
    static void save(const TovrelSettings& settings, UserDefaults& defaults);
};

}  // namespace quellio
