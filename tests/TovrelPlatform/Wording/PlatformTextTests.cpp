/*
 * Holds platformText to its task of turning wording written for a Mac into the words of this
 * desktop. The first test feeds it literal phrases; the other two feed it the messages that hotkey
 * reports and the direct paste texts produce, so a change of wording there can break the tests
 * here.
 */
#include <gmock/gmock.h>

#include <QByteArray>

#include "TovrelCore/Permission/DirectPastePermissionCopy.h"
#include "TovrelCore/Shortcuts/GlobalShortcutPreset.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Wording/PlatformText.h"

namespace quellio {
namespace {

TEST(PlatformText, NamesThisDesktopsKeysAndPlacesOnce) {
    // Command becomes Ctrl, Control becomes Super and Option becomes Alt, put in the order Super,
    // Ctrl, Alt, Shift: "⇧⌘N" turns into "Ctrl+Shift+N". A comma after a symbol may be a key or
    // punctuation, and both readings occur here. The word Control is replaced within a key
    // combination but stays in "Device Control".
    const std::pair<const char*, const char*> cases[] = {
        {"⌃⇧V", "Super+Shift+V"},
        {"⌃⌥⌘V", "Super+Ctrl+Alt+V"},
        {"New Pinboard (⇧⌘N)", "New Pinboard (Ctrl+Shift+N)"},
        {"⌘1–⌘9", "Ctrl+1–Ctrl+9"},
        {"⌘T / ⌘,", "Ctrl+T / Ctrl+,"},
        {"⌥⌫", "Alt+Backspace"},
        {"⌘", "Ctrl"},
        {"Command (⌘)", "Ctrl"},
        {"Control+Option+Shift+V", "Super+Alt+Shift+V"},
        {"Optional title, Device Control", "Optional title, Device Control"},
        {"Include ⌘, ⌃, or ⌥ (or use F1)", "Include Ctrl, Super, or Alt (or use F1)"},
        {"⌘, is reserved by macOS.", "Ctrl+, is reserved by the desktop."},
        {"macOS could not register it (OSStatus -50)", "The desktop could not register it"},
        {"Reveal in Finder", "Reveal in the file manager"},
        {"Show menu bar icon", "Show system tray icon"},
        {"NSPasteboard\nMonitor", "Clipboard\nMonitor"},
        {"SQLite WAL +\nVision OCR", "SQLite WAL +\nOCR"},
        {summary(GlobalShortcutPreset::classic).data(),  // a literal, ended by a null
         "The usual shortcut when Quellio is your only clipboard manager. It takes Ctrl+Shift+V from every terminal, "
         "which pastes with it."},
    };
    for (const auto& [written, shown] : cases) {
        EXPECT_EQ(platformText(written), shown);
        // Text that has already been translated must pass through unchanged, so a second pass does
        // no harm.
        EXPECT_EQ(platformText(shown), shown);
    }
}

TEST(PlatformText, SaysInWordsWhyAShortcutFailedAndShowsNoStatusNumber) {
    using enum ModifierKeyChoice;
    const HotkeyBinding binding{.keyCode = 38, .modifiers = {option, command}, .keyLabel = "J"};
    // The last status is a bare number and gets the general wording.
    const struct {
        std::int32_t status;
        const char* warning;
        const char* reason;
    } cases[] = {
        {hotkeyStatus::kAlreadyTaken, "Ctrl+Alt+J is used by another program", "Used by another program"},
        {hotkeyStatus::kInvalidKey, "Ctrl+Alt+J is not on this keyboard", "Invalid key code or modifier combination"},
        {-9879, "Shortcut unavailable: Ctrl+Alt+J", "The desktop could not register this global shortcut"},
    };
    for (const auto& each : cases) {
        const HotkeyRegistrationReport report{
            .failures = {{.role = GlobalHotkeyRole::activateStavel, .binding = binding, .osStatus = each.status}}};
        EXPECT_EQ(platformText(*report.shortMenuWarning()), each.warning);
        // The line break directly after the reason leaves no room for a status number between
        // them.
        EXPECT_THAT(platformText(*report.detailedWarningMessage()),
                    testing::StartsWith(std::string("Open Quellio (Ctrl+Alt+J): ") + each.reason + "\n"));
    }
    // No single shortcut failed here; the handler's own status is enough to produce both messages.
    const HotkeyRegistrationReport withoutDisplay{.handlerInstallStatus = hotkeyStatus::kNoEventHandler};
    EXPECT_EQ(platformText(*withoutDisplay.shortMenuWarning()), "Global shortcuts unavailable");
    EXPECT_THAT(platformText(*withoutDisplay.detailedWarningMessage()),
                testing::StartsWith("Event handler installation failed.\n"));
}

TEST(PlatformText, MissingDirectPasteNamesWhatTheSessionLacksNotAPermission) {
    // The variable belongs to the whole process, so its value is kept here and written back after
    // the loop.
    const QByteArray sessionType = qgetenv("XDG_SESSION_TYPE");
    const auto copy = DirectPastePermissionCopy::current();
    // Both sessions are tried in one process, so an answer remembered from the first would fail
    // the second. Under Wayland the texts must name X11 as lacking, under X11 the XTEST extension.
    for (const auto& [session, lacking] : {std::pair{"wayland", "X11"}, std::pair{"x11", "XTEST"}}) {
        qputenv("XDG_SESSION_TYPE", session);
        for (const std::string& written :
             {copy.menuStatusTitle(), copy.settingsRequiredTitle(), copy.settingsRequiredDetail(),
              copy.welcomeRequiredTitle(), copy.welcomeRequiredDetail(), copy.staleResetDetail(),
              copy.guideDragInstruction(), copy.guidePlusInstruction(), copy.stackBannerMessage(),
              copy.fallbackToastMessage()}) {
            EXPECT_THAT(platformText(written), testing::HasSubstr(lacking)) << session;
            EXPECT_THAT(platformText(written), testing::Not(testing::ContainsRegex("Accessibility|Privacy")));
        }
    }
    qputenv("XDG_SESSION_TYPE", sessionType);
}

}  // namespace
}  // namespace quellio
