#pragma once

#include <string>
#include <string_view>

namespace quellio {

/// Every text about the permission that direct paste needs, and the flags that vary with it. The permission's name
/// depends on a system version. These are fixed texts: they pass through `platformText` on their way to the screen.
struct DirectPastePermissionCopy {
    enum class Mode { classicAccessibility, deviceControlAccess, protectionOverride };

    static constexpr std::string_view systemSettingsURLString =
        "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_Accessibility";

    int macOSMajorVersion = 0;
    int macOSMinorVersion = 0;

    /// The wording for the running desktop, which has one kind of trust and never needs a relaunch.
    static DirectPastePermissionCopy current();

    Mode mode() const;
    bool usesDeviceControlName() const { return mode() == Mode::deviceControlAccess; }
    /// Posting key events is a permission of its own, which may take a relaunch to apply.
    bool usesPostEventSplit() const { return mode() == Mode::protectionOverride; }

    std::string paneName() const;
    std::string settingsPath() const;
    std::string menuStatusTitle() const;
    std::string menuActionTitle() const;
    std::string settingsGrantedTitle() const;
    std::string settingsRequiredTitle() const;
    std::string settingsRequiredDetail() const;
    std::string welcomeRequiredTitle() const;
    std::string welcomeRequiredDetail() const;
    std::string relaunchRequiredDetail() const;
    std::string staleResetDetail() const;
    std::string guideDragInstruction() const;
    std::string guidePlusInstruction() const;
    std::string stackBannerMessage() const;
    std::string fallbackToastTitle() const;
    std::string fallbackToastMessage() const;
    std::string fallbackToastActionTitle() const;

    bool operator==(const DirectPastePermissionCopy&) const = default;
};

}  // namespace quellio
