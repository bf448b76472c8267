/*
 * Finds the application behind a window, an identifier, a name or a desktop file by searching the
 * desktop entries in the system's application folders. `installed` caches the result of `scan` and
 * the lookups go through `find`, where the first match wins, so the order that `scan` leaves
 * decides between entries that share a key. `forWindow` also answers for windows without an entry,
 * and `fromDesktopFile` relies on it to give a file outside the folders a matching identifier.
 */
#include "TovrelPlatform/Applications/InstalledApplications.h"

#include <algorithm>
#include <set>

#include <QStandardPaths>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Freedesktop/DesktopEntry.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio::installedApplications {
namespace {

namespace fs = std::filesystem;
using text::equalsIgnoringAsciiCase;

struct Installed {
    // Kept apart from `info.bundleID`, which for a password manager may be another identifier;
    // windows are matched against this one.
    std::string fileID;
    std::string startupClass;
    // False for entries marked `NoDisplay`: they still identify windows but stay out of `all`.
    bool isListed = true;
    ApplicationInfo info;
};

struct PasswordManager {
    std::string_view bundleID;
    /// Its window classes, and the ids that its various packages give its desktop file.
    std::vector<std::string_view> aliases;
};

/// A password manager has the identifier on the default ignore list however it was installed, or it would be recorded.
std::optional<std::string> passwordManagerID(std::string_view name) {
    static const PasswordManager kManagers[] = {
        {"com.1password.1password", {"1password", "com.onepassword.OnePassword", "1password_1password"}},
        {"com.bitwarden.desktop", {"bitwarden", "bitwarden_bitwarden"}},
        {"org.keepassxc.KeePassXC", {"keepassxc", "keepassxc_keepassxc"}},
        {"org.gnome.seahorse.Application", {"seahorse"}},
        {"org.kde.kwalletmanager5", {"kwalletmanager5", "kwalletmanager", "org.kde.kwalletmanager"}},
    };
    const auto isName = [name](std::string_view alias) { return equalsIgnoringAsciiCase(alias, name); };
    for (const auto& [bundleID, aliases] : kManagers) {
        // Case is ignored, so both "Bitwarden" and "bitwarden_bitwarden" give
        // "com.bitwarden.desktop".
        if (isName(bundleID) || std::ranges::any_of(aliases, isName)) return std::string(bundleID);
    }
    return std::nullopt;
}

bool isClassicTerminal(std::string_view className) {
    static const std::set<std::string> kClasses = {"xterm", "uxterm", "koi8rxterm", "rxvt", "urxvt"};
    return kClasses.contains(text::lowercased(className));
}

ApplicationKind kindOf(const DesktopEntry& entry) {
    // An entry in both categories counts as a terminal.
    if (entry.hasCategory("TerminalEmulator")) return ApplicationKind::terminal;
    return entry.hasCategory("FileManager") ? ApplicationKind::fileManager : ApplicationKind::ordinary;
}

std::optional<Installed> readApplication(const fs::path& file, const std::string& fileID) {
    const auto entry = DesktopEntry::read(file);
    if (!entry || entry->value("Type") != "Application" || entry->isTrue("Hidden")) return std::nullopt;
    const std::string startupClass = entry->value("StartupWMClass");
    const std::string name = entry->localizedValue("Name");
    // The file's id is tried as a password manager first, then the window class; if neither is
    // known, the file's id serves unchanged.
    return Installed{
        .fileID = fileID,
        .startupClass = startupClass,
        .isListed = !entry->isTrue("NoDisplay"),
        .info = {.bundleID = passwordManagerID(fileID).value_or(passwordManagerID(startupClass).value_or(fileID)),
                 .name = name.empty() ? fileID : name,
                 .iconName = entry->value("Icon"),
                 .kind = kindOf(*entry)}};
}

/// "kde/editor.desktop" has the id "kde-editor".
std::string fileIDOf(fs::path pathInFolder) {
    // Only the last extension goes, so "org.kde.dolphin.desktop" keeps its dots and becomes
    // "org.kde.dolphin".
    std::string id = pathInFolder.replace_extension().native();
    std::ranges::replace(id, '/', '-');
    return id;
}

std::vector<Installed> scan() {
    std::vector<Installed> applications;
    std::set<std::string> seenIDs;  // a file hides those of the same id in later folders, even if it is hidden itself
    for (const fs::path& folder : folders()) {
        std::error_code error;
        // With the error code nothing is thrown: a missing or unreadable folder ends its own loop
        // and the next folder is scanned.
        for (fs::recursive_directory_iterator file(folder, error), end; !error && file != end; file.increment(error)) {
            const std::string id = fileIDOf(file->path().lexically_relative(folder));
            // The extension is tested first, so that "editor.png" does not claim the id of an
            // "editor.desktop" found later.
            if (file->path().extension() != ".desktop" || !seenIDs.insert(id).second) continue;
            if (auto application = readApplication(file->path(), id)) applications.push_back(std::move(*application));
        }
    }
    // An application's hidden helper entries, such as its URL handler, often share its window class.
    std::ranges::sort(applications, {}, [](const Installed& each) { return std::pair(!each.isListed, each.fileID); });
    return applications;
}

/// Read again whenever an application was installed or removed.
const std::vector<Installed>& installed() {
    using Stamps = std::vector<std::pair<fs::path, fs::file_time_type>>;
    // The returned reference is to this cache, whose contents a later call may replace; the
    // callers here copy out what they need.
    static Stamps scannedStamps;
    static std::vector<Installed> applications;

    Stamps stamps;
    std::error_code error;
    // A folder that cannot be read gets the smallest possible time. That stays equal from call to
    // call, so a missing folder causes no new scan until it appears.
    for (const fs::path& folder : folders()) stamps.emplace_back(folder, fs::last_write_time(folder, error));
    if (std::exchange(scannedStamps, stamps) != stamps) applications = scan();
    return applications;
}

std::optional<ApplicationInfo> find(const std::vector<Installed>& applications, std::string_view wanted, auto keyOf) {
    // Without this, an empty hint would match the first entry that has no window class.
    if (wanted.empty()) return std::nullopt;
    for (const Installed& each : applications) {
        if (equalsIgnoringAsciiCase(std::invoke(keyOf, each), wanted)) return each.info;
    }
    return std::nullopt;
}

std::optional<ApplicationInfo> installedForWindow(const WindowHints& hints) {
    const std::vector<Installed>& applications = installed();
    // "org.gnome.Nautilus" gives "Nautilus". Without a dot, `rfind` returns `npos`, adding 1 wraps
    // to 0, and the whole id is kept.
    const auto lastPartOfID = [](const Installed& each) { return each.fileID.substr(each.fileID.rfind('.') + 1); };
    // The announced ids are compared with file ids before any window class is considered.
    for (const std::string& id : hints.announcedIDs) {
        if (auto found = find(applications, id, &Installed::fileID)) return found;
    }
    // The instance comes first, because a browser's web applications differ in nothing else.
    if (auto found = find(applications, hints.instanceName, &Installed::startupClass)) return found;
    if (auto found = find(applications, hints.className, &Installed::startupClass)) return found;
    if (auto found = find(applications, hints.className, &Installed::fileID)) return found;
    if (auto found = find(applications, hints.instanceName, &Installed::fileID)) return found;
    // The loosest comparison comes last, since ids from different vendors can end in the same
    // word.
    return find(applications, hints.className, lastPartOfID);
}

}  // namespace

std::optional<ApplicationInfo> forWindow(const WindowHints& hints) {
    // The class stands first because `names.front()` becomes the fallback: class "Foo" with
    // instance "foo-bin" and no entry gives the identifier "foo" and the name "Foo".
    std::vector<std::string> names = {hints.className, hints.instanceName};
    names.insert(names.end(), hints.announcedIDs.begin(), hints.announcedIDs.end());
    // Once the empty names are gone, `names.front()` below is real text.
    std::erase(names, "");
    if (names.empty()) return std::nullopt;

    ApplicationInfo application = installedForWindow(hints).value_or(
        ApplicationInfo{.bundleID = text::lowercased(names.front()), .name = names.front()});
    // A password manager's identifier replaces that of the entry found, whichever hint reveals it;
    // any other name leaves the identifier as it is.
    for (const std::string& name : names) application.bundleID = passwordManagerID(name).value_or(application.bundleID);
    // Comes after the lookup to override the entry's kind, which may be an ordinary terminal.
    if (isClassicTerminal(hints.className)) application.kind = ApplicationKind::classicTerminal;
    return application;
}

std::optional<ApplicationInfo> withBundleID(std::string_view bundleID) {
    return find(installed(), bundleID, [](const Installed& each) { return each.info.bundleID; });
}

std::optional<ApplicationInfo> named(std::string_view name) {
    return find(installed(), name, [](const Installed& each) { return each.info.name; });
}

std::optional<ApplicationInfo> fromDesktopFile(const fs::path& file) {
    for (const fs::path& folder : folders()) {
        const fs::path pathInFolder = file.lexically_relative(folder);
        // A file outside the folder yields a path that starts with "..", and an empty one means
        // that the two cannot be related.
        if (pathInFolder.empty() || *pathInFolder.begin() == "..") continue;
        const auto application = readApplication(file, fileIDOf(pathInFolder));
        // The first folder that contains the file settles the matter: an entry that cannot be used
        // gives nothing and is not tried as a stray.
        return application ? std::optional(application->info) : std::nullopt;
    }
    // We never see this file when its application's window is in front, so it gets the identifier that the window
    // would.
    const auto stray = readApplication(file, fileIDOf(file.filename()));
    if (!stray) return std::nullopt;
    ApplicationInfo application = stray->info;
    const std::string& className = stray->startupClass.empty() ? stray->fileID : stray->startupClass;
    // The result can be dereferenced because the class name falls back to the file's id, so
    // `forWindow` has a name to work with. A stray file with the class "Foo" and no installed
    // match gets "foo".
    application.bundleID = forWindow({.announcedIDs = {stray->fileID}, .className = className})->bundleID;
    return application;
}

std::optional<ApplicationInfo> fileManager() {
    // Listed entries come before hidden ones, and by file id within each group, so a hidden file
    // manager is chosen only when no listed one exists.
    for (const Installed& each : installed()) {
        if (each.info.kind == ApplicationKind::fileManager) return each.info;
    }
    return std::nullopt;
}

std::vector<ApplicationInfo> all() {
    std::vector<ApplicationInfo> listed;
    for (const Installed& each : installed()) {
        if (each.isListed) listed.push_back(each.info);
    }
    // Sorted anew, because the cache is ordered by file id and not by the name shown.
    std::ranges::sort(listed, {}, [](const ApplicationInfo& each) { return text::lowercased(each.name); });
    return listed;
}

std::vector<fs::path> folders() {
    std::vector<fs::path> paths;
    // Qt lists the user's own folder first, and `scan` relies on that order to let a user's entry
    // hide a system one.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        paths.emplace_back(fromQt(folder));
    }
    return paths;
}

}  // namespace quellio::installedApplications
