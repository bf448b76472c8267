#include "TovrelCore/Launch/LaunchArguments.h"

#include <algorithm>
#include <array>

#include "TovrelCore/Base/UrlParts.h"
#include "TovrelCore/Install/AppLocationGuard.h"

namespace quellio {
namespace {

using Arguments = std::vector<std::string>;

constexpr std::array<std::string_view, 2> kDebugOnlyCLIFlags{"--capture-screenshots", "--import-paste-pins"};

struct FlagHelp {
    std::string_view flag;
    std::string_view does;
};

/// Every flag that the program reads, as `--help` and the manual page tell them.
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

std::optional<std::string> valueOf(std::string_view flag, const Arguments& arguments) {
    auto argument = std::ranges::find(arguments, flag);
    if (argument == arguments.end() || ++argument == arguments.end()) return std::nullopt;
    return *argument;
}

std::optional<std::string> firstDebugOnlyCLIFlagIn(const Arguments& arguments) {
    const auto flag = std::ranges::find_first_of(arguments, kDebugOnlyCLIFlags);
    return flag == arguments.end() ? std::nullopt : std::optional(*flag);
}

std::vector<std::filesystem::path> filesIn(const Arguments& arguments) {
    std::vector<std::filesystem::path> files;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument.empty() || argument.starts_with('-') || arguments[index - 1] == "--demo-store") continue;
        const auto url = UrlParts::parse(argument);
        files.emplace_back(url ? url->localFilePath().value_or(argument) : argument);
    }
    return files;
}

}  // namespace

LaunchArguments LaunchArguments::parse(std::vector<std::string> arguments) {
    const auto has = [&](std::string_view flag) { return std::ranges::find(arguments, flag) != arguments.end(); };
    return {.all = arguments,
            .asksForHelp = has("--help"),
            .asksForVersion = has("--version"),
            .iconsetDirectory = valueOf("--generate-icon", arguments),
            .firstDebugOnlyCLIFlag = firstDebugOnlyCLIFlagIn(arguments),
            .demoStore = AppLocationGuard::demoStorePath(arguments),
            .seedsDemoStore = has("--demo-seed"),
            .isSmokeTest = has("--smoke-test"),
            .showsPanelOnLaunch = has("--show-on-launch"),
            .files = filesIn(arguments)};
}

std::string commandLineHelp() {
    std::string help =
        "Usage: quellio [FLAG]... [BACKUP]...\n"
        "Keeps a searchable history of what you copy and shows it on a global shortcut (Super+Shift+V by default).\n"
        "A BACKUP file given is offered for restoring; a running Quellio takes over the request of a second one.\n\n";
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
