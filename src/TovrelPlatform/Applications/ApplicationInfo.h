#pragma once

#include <string>

namespace quellio {

inline constexpr char kOwnBundleID[] = "app.quellio.Quellio";

/// The kinds of application that we treat differently.
enum class ApplicationKind {
    ordinary,
    fileManager,
    /// Copies and pastes with Ctrl+Shift.
    terminal,
    /// xterm and rxvt, which paste only the PRIMARY selection, with Shift+Insert.
    classicTerminal,
};

/// An application, as clips and the ignore list name it.
struct ApplicationInfo {
    /// The desktop-file id without ".desktop", else the window class in lower case.
    std::string bundleID;
    std::string name;
    /// A theme icon's name or an absolute path; may be empty.
    std::string iconName;
    ApplicationKind kind = ApplicationKind::ordinary;

    bool operator==(const ApplicationInfo&) const = default;
};

}  // namespace quellio
