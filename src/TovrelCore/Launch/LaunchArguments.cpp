/*
 * Turns the command line into a LaunchArguments and prints the help from the same table of flags.
 * parse looks up each known flag by itself, while walk goes through the arguments in order to find
 * the files and the first mistake. Both read the same list, and a mistake is returned as text
 * beside the other results, not thrown, so the caller chooses what goes first.
 */
#include "TovrelCore/Launch/LaunchArguments.h"

#include <algorithm>
#include <array>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelCore/Install/AppLocationGuard.h"

namespace quellio {
namespace {

using Arguments = std::vector<std::string>;

constexpr std::string_view kGenerateIcon = "--generate-icon";
constexpr std::array<std::string_view, 2> kDebugOnlyCLIFlags{"--capture-screenshots", "--import-paste-pins"};

// walk recognises flags by this table as well, so a flag that parse reads but that has no row here
// is reported as unknown. The space in `flag` decides whether it takes a value.
struct FlagHelp {
    std::string_view flag;
    std::string_view does;
};

/// Every flag that the program reads, as `--help` and the manual page tell them; one with a value names it after a
/// space.
constexpr FlagHelp kFlagHelp[] = {
    {"--help", "show this help and exit"},
    {"--version", "show the version and exit"},
    {"--show-on-launch", "open the panel as soon as Quellio has started"},
    {"--demo-store DIR", "keep the history in DIR instead of the data folder"},
    {"--demo-seed", "fill an empty demo store with demo clips; needs --demo-store"},
    {"--smoke-test", "check the store and the texts, print the result and exit; needs --demo-store"},
    {"--generate-icon DIR", "write the application icon set into DIR and exit"},
    {"--capture-screenshots", "a developer flag: refused by release builds, which exit with status 2"},
    {"--import-paste-pins", "a developer flag: refused by release builds, which exit with status 2"},
};

// The next argument is taken whatever it looks like, even if it is empty or starts with a dash.
std::optional<std::string> valueOf(std::string_view flag, const Arguments& arguments) {
    auto argument = std::ranges::find(arguments, flag);
    if (argument == arguments.end() || ++argument == arguments.end()) return std::nullopt;
    return *argument;
}

std::optional<std::string> firstDebugOnlyCLIFlagIn(const Arguments& arguments) {
    // Finds the one that comes first on the command line, not the first in the list of flags.
    const auto flag = std::ranges::find_first_of(arguments, kDebugOnlyCLIFlags);
    return flag == arguments.end() ? std::nullopt : std::optional(*flag);
}

/// The flag of a row of the help, and whether it takes the next argument as its value.
std::pair<std::string_view, bool> flagOf(const FlagHelp& help) {
    // Without a space, find gives npos and substr returns the whole flag.
    const std::size_t space = help.flag.find(' ');
    return {help.flag.substr(0, space), space != std::string_view::npos};
}

struct Walk {
    std::vector<std::filesystem::path> files;
    std::optional<std::string> mistake;
};

/// Takes each argument as a flag, the value of the flag before it, or a file.
Walk walk(const Arguments& arguments) {
    Walk result;
    const auto noteMistake = [&](std::string line) {
        // Later mistakes are dropped, so the user sees the leftmost one.
        if (!result.mistake) result.mistake = std::move(line) + "; see quellio --help";
    };
    // Starts at 1 because the executable comes first.
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument.empty()) continue;
        // A lone "-" counts as a flag too, and so ends up as an unknown one.
        if (!argument.starts_with('-')) {
            const auto url = UrlParts::parse(argument);
            // A URL that stands for a local file becomes its path; any other text is kept as
            // typed.
            result.files.emplace_back(url ? url->localFilePath().value_or(argument) : argument);
            continue;
        }
        const auto* help =
            std::ranges::find(kFlagHelp, argument, [](const FlagHelp& row) { return flagOf(row).first; });
        if (help == std::end(kFlagHelp)) {
            noteMistake("Quellio does not know the flag " + text::withControlsEscaped(argument));
            // The next argument is not skipped, as nobody knows whether it is a value: "--colour
            // red" gives a mistake and the file "red".
            continue;
        }
        if (!flagOf(*help).second) continue;
        // The icon set's folder may be missing: the program then starts as it would without the flag.
        if (index + 1 == arguments.size() && argument != kGenerateIcon) {
            noteMistake("Quellio needs a value after " + argument);
        }
        // Steps over the value, so that it is not taken for a file or a flag of its own. After the
        // last argument this merely ends the loop.
        ++index;
    }
    return result;
}

}  // namespace

LaunchArguments LaunchArguments::parse(std::vector<std::string> arguments) {
    const auto has = [&](std::string_view flag) { return std::ranges::find(arguments, flag) != arguments.end(); };
    Walk walked = walk(arguments);
    // `all` is a copy because the initialisers below run after it and still search `arguments`;
    // moving it here would leave them nothing to find.
    return {.all = arguments,
            .asksForHelp = has("--help"),
            .asksForVersion = has("--version"),
            .iconsetDirectory = valueOf(kGenerateIcon, arguments),
            .firstDebugOnlyCLIFlag = firstDebugOnlyCLIFlagIn(arguments),
            .demoStore = AppLocationGuard::demoStorePath(arguments),
            .seedsDemoStore = has("--demo-seed"),
            .isSmokeTest = has("--smoke-test"),
            .showsPanelOnLaunch = has("--show-on-launch"),
            .files = std::move(walked.files),
            .mistake = std::move(walked.mistake)};
}

std::string commandLineHelp() {
    std::string help =
        "Usage: quellio [FLAG]... [BACKUP]...\n"
        "Keeps a searchable history of what you copy and shows it on a global shortcut (Super+Shift+V by default).\n"
        "A BACKUP file given is offered for restoring; a running Quellio takes over the request of a second one.\n\n";
    // Must not be less than the longest flag, or the subtraction below wraps around.
    // "--capture-screenshots" has 21 characters and so gets 3 spaces.
    constexpr std::size_t kFlagColumn = 24;
    for (const auto& [flag, does] : kFlagHelp) {
        help += "  ";
        help += flag;
        help.append(kFlagColumn - flag.size(), ' ');
        help += does;
        help += '\n';
    }
    return help;
}

}  // namespace quellio
