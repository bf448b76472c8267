#pragma once

#include <string>
#include <string_view>

namespace quellio {

/// The application's version texts.
struct AppVersionInfo {
    static constexpr const char* kDefaultCopyright = "Copyright © the Quellio developers.";

    std::string shortVersion;
    std::string buildNumber;
    std::string copyright;

    /// As the build was configured.
    static AppVersionInfo current();
    /// Trims the three texts, and gives each one that is blank its fallback.
    static AppVersionInfo withFallbacks(std::string_view shortVersion, std::string_view buildNumber,
                                        std::string_view copyright);

    /// "Version 2.1 (Build 305)"
    std::string displayString() const;
    /// "Quellio 2.1 (Build 305)"
    std::string clipboardSummary() const;

    bool operator==(const AppVersionInfo&) const = default;
};

}  // namespace quellio
