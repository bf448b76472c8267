#include "TovrelPlatform/Wording/PlatformText.h"

#include <algorithm>
#include <array>
#include <vector>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Shortcuts/HotkeyBinding.h"
#include "TovrelPlatform/Session/DesktopSession.h"

namespace quellio {
namespace {

struct Wording {
    std::string_view written;
    std::string_view shown;
};

/// In an X11 session direct paste lacks only the server's XTEST extension, and says so.
constexpr Wording kPhrasesWithoutXTest[] = {
    {"Enable Quellio in System Settings → Privacy & Security → Accessibility",
     "Start the X server with its XTEST extension"},
    {"Turn on Quellio in System Settings → Privacy & Security → Accessibility",
     "Start the X server with its XTEST extension"},
    {"Click + in Accessibility, select Quellio, then enable it", "Direct Paste needs the X server's XTEST extension"},
    {"Drag Quellio into Accessibility", "Direct Paste needs the X server's XTEST extension"},
    {"Still off? An older entry can keep access blocked. Reset permission and try again.",
     "Still off? The X server must be started with its XTEST extension."},
    {"grant Accessibility for Direct Paste", "Direct Paste needs the XTEST extension"},
    {"needs Accessibility", "needs the XTEST extension"},
    {"Accessibility Required", "XTEST Extension Required"},
    {"Enable Accessibility", "Enable XTEST"},
};

/// Applied from top to bottom, so a phrase stands before the words that it contains.
constexpr Wording kPhrases[] = {
    // Direct paste needs no permission here, only a session in which we may press keys.
    {"Enable Quellio in System Settings → Privacy & Security → Accessibility", "Log in to an X11 session"},
    {"Turn on Quellio in System Settings → Privacy & Security → Accessibility", "Log in to an X11 session"},
    {"Click + in Accessibility, select Quellio, then enable it", "Log in to an X11 session for Direct Paste"},
    {"Drag Quellio into Accessibility", "Log in to an X11 session for Direct Paste"},
    {"Still off? An older entry can keep access blocked. Reset permission and try again.",
     "Still off? Log out, then choose an X11 (Xorg) session on the login screen."},
    {"grant Accessibility for Direct Paste", "Direct Paste needs an X11 session"},
    {"needs Accessibility", "needs an X11 session"},
    {"Accessibility Required", "X11 Session Required"},
    {"Accessibility Granted", "Direct Paste Available"},
    {"Enable Accessibility", "Use an X11 Session"},
    {"Grant Direct Paste Access…", "Set Up Direct Paste…"},

    // The classic preset's Ctrl+Shift+V is what every terminal pastes with.
    {"Standard shortcut when Quellio is your only clipboard manager.",
     "The usual shortcut when Quellio is your only clipboard manager. It takes Ctrl+Shift+V from every terminal, "
     "which pastes with it."},

    {"System Settings → Login Items", "your desktop's startup applications"},
    {"System Settings", "desktop settings"},
    {"Items from iPhone or iPad (Universal Clipboard)", "Items marked as coming from another device"},
    {"Already reserved by another app or macOS shortcut", "Used by another program"},
    {"macOS event handler", "Event handler"},
    {"macOS rejected", "The desktop rejected"},
    {"macOS could not", "The desktop could not"},
    {"macOS", "the desktop"},
    {"the Finder", "the file manager"},
    {"Finder", "the file manager"},
    {"OSStatus", "status"},
    {"menu bar", "system tray"},
    {"Vision OCR", "OCR"},
    {"NSPasteboard", "Clipboard"},

    {"⌘, ⌃, or ⌥", "Ctrl, Super, or Alt"},
    {"⌫", "Backspace"},
    {"⌦", "Delete"},
};

struct Modifier {
    std::string_view symbol;
    std::string_view writtenName;
    std::string_view shownName;
};

/// In the order in which this desktop lists them.
constexpr std::array<Modifier, 4> kModifiers = {
    {{"⌃", "Control", "Super"}, {"⌘", "Command", "Ctrl"}, {"⌥", "Option", "Alt"}, {"⇧", "Shift", "Shift"}}};

void replaceAll(std::string& text, std::string_view written, std::string_view shown) {
    for (auto at = text.find(written); at != std::string::npos; at = text.find(written, at + shown.size())) {
        text.replace(at, written.size(), shown);
    }
}

/// What a failed hot key's status means here, said of its shortcut.
constexpr Wording kStatusWords[] = {
    {"-9878", " is used by another program"},
    {"-50", " is not on this keyboard"},
};

/// A status number means nothing on this desktop. After a failure's words it is left out; standing for the only words
/// of a shortcut's failure, it is put in words where it has some.
std::string withoutStatusNumbers(std::string text) {
    constexpr std::string_view kUnavailable = "Shortcut unavailable: ";
    constexpr std::string_view kStatus = " (OSStatus ";
    for (auto at = text.find(kStatus); at != std::string::npos; at = text.find(kStatus, at)) {
        const auto end = text.find(')', at);
        if (end == std::string::npos) break;
        const std::string_view status = std::string_view(text).substr(at + kStatus.size(), end - at - kStatus.size());
        const auto* words = std::ranges::find(kStatusWords, status, &Wording::written);
        const bool saysWhy =
            words != std::end(kStatusWords) && text.starts_with(kUnavailable) && end + 1 == text.size();
        if (saysWhy) return text.substr(kUnavailable.size(), at - kUnavailable.size()) + std::string(words->shown);
        text.erase(at, end + 1 - at);
    }
    return text;
}

/// A modifier's name is an ordinary word too, so it is replaced only where it plainly means the key.
void replaceModifierNames(std::string& text) {
    for (const auto& [symbol, written, shown] : kModifiers) {
        if (text == written) text = shown;
        replaceAll(text, text::concat(written, " (", symbol, ")"), shown);
        replaceAll(text, text::concat(written, "+"), text::concat(shown, "+"));
    }
}

/// Removes the modifier symbols at the start of the text, and answers them.
std::string_view takeSymbols(std::string_view& text) {
    const std::string_view whole = text;
    for (bool isSymbol = true; isSymbol;) {
        isSymbol = false;
        for (const Modifier& modifier : kModifiers) {
            if (!text.starts_with(modifier.symbol)) continue;
            text.remove_prefix(modifier.symbol.size());
            isSymbol = true;
        }
    }
    return whole.substr(0, whole.size() - text.size());
}

std::string spelledOut(std::string_view symbols) {
    std::vector<std::string_view> names;
    for (const Modifier& modifier : kModifiers) {
        if (symbols.find(modifier.symbol) != std::string_view::npos) names.push_back(modifier.shownName);
    }
    return text::joined(names, "+");
}

std::string withSymbolsSpelledOut(std::string_view rest) {
    std::string result;
    while (!rest.empty()) {
        const std::string_view symbols = takeSymbols(rest);
        if (symbols.empty()) {
            result += rest.front();
            rest.remove_prefix(1);
            continue;
        }
        result += spelledOut(symbols);
        const bool isFollowedByKey = !rest.empty() && rest.front() != ' ' && rest.front() != ')';
        if (isFollowedByKey) result += '+';
    }
    return result;
}

}  // namespace

std::string platformText(std::string_view text) {
    std::string result = withoutStatusNumbers(std::string(text));
    if (!desktopSession::isWayland()) {
        for (const auto& [written, shown] : kPhrasesWithoutXTest) replaceAll(result, written, shown);
    }
    for (const auto& [written, shown] : kPhrases) replaceAll(result, written, shown);
    replaceModifierNames(result);
    return withSymbolsSpelledOut(result);
}

std::string shortcutLabel(const HotkeyBinding& binding) {
    return platformText(binding.displayString());
}

}  // namespace quellio
