/*
 * Drives the real program from outside for desktop tests: a throwaway home is laid out on disk,
 * the program is launched into it, and what it does is read back through its SQLite file and
 * through xprop and xwininfo. The home must be complete before the launch, since its paths reach
 * the program as environment variables. Nothing is cached: each look at clips or windows opens the
 * database or runs the tools anew, so callers poll until the state they want appears. Copies go in
 * through xclip and count once they stand as the newest row.
 */
#include "Desktop/RunningQuellio.h"

#include <sqlite3.h>

#include <stdexcept>

#include <QRegularExpression>

#include "Support/Core/Wait.h"
#include "Support/UserInput.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

// Keeps NULL apart from an empty text. The bytes are copied out because SQLite's pointer lasts
// only until the next step, and the length is given so that a zero byte inside does not cut the
// text short.
std::optional<std::string> column(sqlite3_stmt* statement, int index) {
    if (sqlite3_column_type(statement, index) == SQLITE_NULL) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
}

// Takes what stands between the first and the last quote: `WM_WINDOW_ROLE(STRING) = "panel"` gives
// `panel`. A window without the property prints no quote and gives an empty role.
std::string roleOf(std::uint32_t window) {
    const CommandResult result = runCommand({"xprop", "-id", std::to_string(window), "WM_WINDOW_ROLE"});
    const std::string& text = result.output;
    const auto open = text.find('"');
    return open == std::string::npos ? "" : text.substr(open + 1, text.rfind('"') - open - 1);
}

}  // namespace

QuellioHome::QuellioHome(bool isLinked, bool isFirstLaunch) {
    for (const char* name : {"home", "data", "config", "run"}) {
        fs::create_directories(folder / name);
        // The XDG specification wants the runtime folder open to its owner alone, so the mode is
        // set rather than left to the umask.
        fs::permissions(folder / name, fs::perms::owner_all);
    }
    if (isLinked) {
        fs::create_directory_symlink(folder / "home", folder / "linked-home");
        home = folder / "linked-home";
        // Must be set before defaultsFile() is asked below, which otherwise answers a path under
        // `config` instead of one through the link.
        usesXDGVariables = false;
    }
    if (isFirstLaunch) return;
    fs::create_directories(defaultsFile().parent_path());
    // The setting's value is itself JSON held in a string, hence the escaped inner quotes.
    writeFile(defaultsFile(), R"({"app.quellio.Quellio.settings.v1":"{\"hasCompletedOnboarding\":true}"})");
}

fs::path QuellioHome::defaultsFile() const {
    return (usesXDGVariables ? folder / "config" : home / ".config") / "Quellio" / "defaults.json";
}

fs::path QuellioHome::dataFolder() const {
    return usesXDGVariables ? folder / "data" : home / ".local" / "share";
}

std::map<std::string, std::optional<std::string>> QuellioHome::environment() const {
    // Each XDG variable has an entry even when it has no value, so that the map speaks for it
    // rather than leaving it out. The cache and state folders have none in either mode.
    std::map<std::string, std::optional<std::string>> variables{
        {"HOME", home.string()},          {"XDG_DATA_HOME", std::nullopt},  {"XDG_CONFIG_HOME", std::nullopt},
        {"XDG_CACHE_HOME", std::nullopt}, {"XDG_STATE_HOME", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}};
    if (usesXDGVariables) {
        variables["XDG_DATA_HOME"] = (folder / "data").string();
        variables["XDG_CONFIG_HOME"] = (folder / "config").string();
        variables["XDG_RUNTIME_DIR"] = runtimeFolder().string();
    }
    return variables;
}

std::string focusedWindowRole() {
    return roleOf(userInput::focusedWindow());
}

std::optional<std::string> settledWindowRole() {
    const std::uint32_t focused = userInput::focusedWindow();
    // The focus is read once, so the role answered belongs to the very window that was compared.
    if (userInput::activeWindow() != focused) return std::nullopt;
    return roleOf(focused);
}

FrameControls focusedWindowFrameControls() {
    const std::string id = std::to_string(userInput::focusedWindow());
    const QString hints = QString::fromStdString(outputOf({"xprop", "-id", id, "_MOTIF_WM_HINTS"}));
    const std::string allowed = outputOf({"xprop", "-id", id, "_NET_WM_ALLOWED_ACTIONS"});
    // flags, functions, decorations, input mode, status; without the decorations flag the manager draws everything.
    static const QRegularExpression motif(R"(= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+))");
    const QRegularExpressionMatch match = motif.match(hints);
    constexpr unsigned kHasDecorations = 1U << 1, kMinimiseButton = 1U << 5, kMaximiseButton = 1U << 6;
    // Both buttons count as asked for unless the hints say otherwise. Flags 0x2 with decorations
    // 0x20 leave minimise alone; flags 0x1 lack the decorations bit, so the third number is
    // ignored and both stay.
    unsigned decorations = kMinimiseButton | kMaximiseButton;
    if (match.hasMatch() && (match.captured(1).toUInt(nullptr, 16) & kHasDecorations)) {
        decorations = match.captured(3).toUInt(nullptr, 16);
    }
    // The search for the maximise action also matches its `_HORZ` and `_VERT` forms, so either
    // direction is enough.
    return {.asksForMinimise = (decorations & kMinimiseButton) != 0,
            .asksForMaximise = (decorations & kMaximiseButton) != 0,
            .mayResize = allowed.find("_NET_WM_ACTION_RESIZE") != std::string::npos,
            .mayMaximise = allowed.find("_NET_WM_ACTION_MAXIMIZE") != std::string::npos};
}

Bytes QuellioHome::everything() const {
    Bytes all;
    // The iterator does not follow links to folders, so a linked home is not read twice. Files are
    // joined in no set order with nothing between them.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file()) all += readFile(entry.path());
    }
    return all;
}

std::vector<StoredClip> storedClips(const fs::path& storeFolder) {
    std::vector<StoredClip> clips;
    sqlite3* database = nullptr;
    const std::string file = (storeFolder / "quellio.sqlite").string();
    // Opened without the create flag, so looking never makes a database. A failed open can still
    // leave a handle to close, and closing a null one does nothing.
    if (!fs::exists(file) || sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return clips;
    }
    // The program may be writing at this moment; a locked database is tried for up to two seconds
    // before a step fails.
    sqlite3_busy_timeout(database, 2000);
    sqlite3_stmt* statement = nullptr;
    // The column numbers below are positions in this list, so the two must change together. For
    // the RTF only its presence is fetched, as 0 or 1.
    constexpr const char* kQuery =
        "SELECT kind, plain_text, url_string, file_paths_json, image_filename, ocr_text, hex_color, "
        "rtf_data IS NOT NULL, source_app_name, created_at FROM clip_items ORDER BY created_at DESC;";
    // Before the table exists this fails and leaves the statement null, which finalize accepts,
    // and the answer is empty.
    if (sqlite3_prepare_v2(database, kQuery, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            clips.push_back({.kind = column(statement, 0).value_or(""),
                             .plainText = column(statement, 1).value_or(""),
                             .urlString = column(statement, 2),
                             .filePathsJSON = column(statement, 3).value_or(""),
                             .imageFilename = column(statement, 4),
                             .ocrText = column(statement, 5),
                             .hexColor = column(statement, 6),
                             .hasRTF = sqlite3_column_int(statement, 7) != 0,
                             .sourceAppName = column(statement, 8).value_or(""),
                             .createdAt = sqlite3_column_double(statement, 9)});
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return clips;
}

// Only a reference to the home is kept, and clips() reads through it, so the home must outlive
// this object.
RunningQuellio::RunningQuellio(const QuellioHome& home, std::vector<std::string> arguments,
                               const std::map<std::string, std::optional<std::string>>& environment)
    : home_(home),
      process_(
          [&] {
              arguments.insert(arguments.begin(), builtProgram("quellio").string());
              return arguments;
          }(),
          {.environment = [&] {
              auto variables = home.environment();
              // Assigned after the home's own values, so the caller's win, including one without a
              // value.
              for (const auto& [name, value] : environment) variables[name] = value;
              return variables;
          }()}) {}

bool RunningQuellio::waitUntilCapturing() {
    int probe = 0;
    // A new number each round means that a late "probe 0" cannot pass for "probe 1". The probes
    // stay in the history, below whatever is copied next.
    return waitUntil([&] { return copyOnce("probe " + std::to_string(probe++)); });
}

bool RunningQuellio::copyUntilStored(const std::string& plainText) {
    // The text is the same each round, so a copy stored after its own half second still counts in
    // the next one.
    return waitUntil([&] { return copyOnce(plainText); });
}

bool RunningQuellio::copyOnce(const std::string& plainText) {
    constexpr double kPatienceForOneCopy = 0.5;
    copyWithXclip(plainText);
    const auto isStored = [&] { return !clips().empty() && clips().front().plainText == plainText; };
    // The wait also ends when the process does, so the row is checked once more to tell success
    // from an exit.
    return waitUntil([&] { return isStored() || !process_.isRunning(); }, kPatienceForOneCopy) && isStored();
}

std::optional<StoredClip> RunningQuellio::waitForClip(const std::string& plainText) const {
    std::optional<StoredClip> found;
    (void)waitUntil([&] {
        for (const StoredClip& clip : clips()) {
            // There is no break, so among equal texts the last match stays, which is the oldest,
            // as clips come newest first.
            if (clip.plainText == plainText) found = clip;
        }
        return found.has_value();
    });
    return found;
}

std::size_t countOf(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    // Moves on by one character, so overlapping matches count: "aa" stands twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::string outputOf(const std::vector<std::string>& command) {
    // The exit status is not looked at; a command that fails gives just what it printed, often
    // nothing, which callers here take as no match.
    const CommandResult result = runCommand(command);
    return std::string(result.output.begin(), result.output.end());
}

std::vector<ShownWindow> shownWindows() {
    // A managed window lies inside its frame, so the whole tree is searched, by the absolute position of each window.
    static const QRegularExpression window(
        R"(^\s+(0x[0-9a-f]+) .*\("quellio" .*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)");
    std::vector<ShownWindow> windows;
    // A line ending in `800x600+10+20  +110+220` gives a frame at 110, 220 of 800 by 600; the
    // first pair, relative to the parent, is passed over.
    for (const QString& line : QString::fromStdString(outputOf({"xwininfo", "-root", "-tree"})).split('\n')) {
        const QRegularExpressionMatch match = window.match(line);
        if (!match.hasMatch()) continue;
        const std::string id = match.captured(1).toStdString();
        // The tree also lists hidden windows. Viewable means that the window and all its ancestors
        // are mapped; one that vanished since the listing drops out here too.
        if (outputOf({"xwininfo", "-id", id}).find("IsViewable") == std::string::npos) continue;
        const auto xWindow = static_cast<std::uint32_t>(std::stoul(id, nullptr, 16));
        windows.push_back({.id = xWindow,
                           .frame = QRect(match.captured(4).toInt(), match.captured(5).toInt(),
                                          match.captured(2).toInt(), match.captured(3).toInt()),
                           .role = roleOf(xWindow)});
    }
    return windows;
}

std::optional<QRect> shownWindow(const std::string& role) {
    for (const ShownWindow& each : shownWindows()) {
        if (each.role == role) return each.frame;
    }
    return std::nullopt;
}

std::vector<std::string> shownWindowRoles() {
    std::vector<std::string> roles;
    for (const ShownWindow& each : shownWindows()) roles.push_back(each.role);
    return roles;
}

void copyWithXclip(const Bytes& data, const std::string& type) {
    // xclip stays behind to serve the selection until another copy takes it.
    const CommandResult result = runCommand({"xclip", "-selection", "clipboard", "-t", type}, {.input = data});
    // Thrown at once, so that a test does not go on to wait for a clip that was never offered.
    if (result.status != 0) throw std::runtime_error("xclip failed: " + result.errors);
}

}  // namespace quellio
