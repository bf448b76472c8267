/*
 * Composes the permission texts from a pair of version numbers. `mode` compares the pair with two
 * thresholds, `paneName` turns the mode into a name, and most longer texts are built around that
 * name, some through `settingsPath`. Nothing is cached, so a change to the version fields shows in
 * the next call.
 */
#include "TovrelCore/Permission/DirectPastePermissionCopy.h"

#include <utility>

namespace quellio {
namespace {

using Version = std::pair<int, int>;

// Stands for the classic wording; `mode` gives the same result for any version below 27.0.
constexpr Version kClassicVersion{15, 0};
constexpr Version kFirstDeviceControlVersion{27, 0};
constexpr Version kFirstProtectionOverrideVersion{27, 3};

}  // namespace

// Reads nothing from the system: the fixed 15.0 yields `classicAccessibility`, so both flags are
// false and the pane is "Accessibility".
DirectPastePermissionCopy DirectPastePermissionCopy::current() {
    return {kClassicVersion.first, kClassicVersion.second};
}

DirectPastePermissionCopy::Mode DirectPastePermissionCopy::mode() const {
    const Version version{macOSMajorVersion, macOSMinorVersion};
    // Pairs compare by major version first, then minor: 26.9 is classic, 27.2 has device control,
    // and 27.3 and 28.0 have the protection override. The higher threshold must be tested first,
    // because versions that reach it also pass the lower one.
    if (version >= kFirstProtectionOverrideVersion) return Mode::protectionOverride;
    return version >= kFirstDeviceControlVersion ? Mode::deviceControlAccess : Mode::classicAccessibility;
}

std::string DirectPastePermissionCopy::paneName() const {
    // Each flag stands for a single mode, so at most one of them is true and the classic name is
    // what remains.
    if (usesPostEventSplit()) return "System & App Protection Override";
    return usesDeviceControlName() ? "Device Control and Data Access" : "Accessibility";
}

std::string DirectPastePermissionCopy::settingsPath() const {
    return "System Settings → Privacy & Security → " + paneName();
}

std::string DirectPastePermissionCopy::menuStatusTitle() const {
    return "Direct Paste needs " + paneName();
}

std::string DirectPastePermissionCopy::menuActionTitle() const {
    return "Grant Direct Paste Access…";
}

std::string DirectPastePermissionCopy::settingsGrantedTitle() const {
    return paneName() + " Granted";
}

std::string DirectPastePermissionCopy::settingsRequiredTitle() const {
    return paneName() + " Required for Direct Paste";
}

// With the classic pane this reads "Enable Quellio in System Settings → Privacy & Security →
// Accessibility to paste directly on Return or Quick Paste."
std::string DirectPastePermissionCopy::settingsRequiredDetail() const {
    return "Enable Quellio in " + settingsPath() + " to paste directly on Return or Quick Paste.";
}

std::string DirectPastePermissionCopy::welcomeRequiredTitle() const {
    return "Enable " + paneName();
}

std::string DirectPastePermissionCopy::welcomeRequiredDetail() const {
    return "Turn on Quellio in " + settingsPath() +
           " so Return pastes directly. Without it, Quellio still copies cleanly for ⌘V.";
}

std::string DirectPastePermissionCopy::relaunchRequiredDetail() const {
    return "Enabled in " + paneName() + " — relaunch Quellio to finish turning on Direct Paste.";
}

std::string DirectPastePermissionCopy::staleResetDetail() const {
    return "Still off? An older entry can keep access blocked. Reset permission and try again.";
}

std::string DirectPastePermissionCopy::guideDragInstruction() const {
    return "Drag Quellio into " + paneName();
}

std::string DirectPastePermissionCopy::guidePlusInstruction() const {
    return "Click + in " + paneName() + ", select Quellio, then enable it";
}

std::string DirectPastePermissionCopy::stackBannerMessage() const {
    return "Auto-advance on ⌘V needs " + paneName() + " — Paste Next & Paste All still work.";
}

std::string DirectPastePermissionCopy::fallbackToastTitle() const {
    return "Copied — press ⌘V";
}

std::string DirectPastePermissionCopy::fallbackToastMessage() const {
    return "Copied — press ⌘V (grant " + paneName() + " for Direct Paste)";
}

std::string DirectPastePermissionCopy::fallbackToastActionTitle() const {
    return "Enable Direct Paste…";
}

}  // namespace quellio
