#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quellio {

/// What the command line asks for. Flags are whole arguments; one that takes a value takes the next argument.
struct LaunchArguments {
    /// As they were given, the executable first.
    std::vector<std::string> all;
    bool asksForHelp = false;
    bool asksForVersion = false;
    std::optional<std::filesystem::path> iconsetDirectory;
    /// The first of the developer commands, which this build refuses.
    std::optional<std::string> firstDebugOnlyCLIFlag;
    std::optional<std::filesystem::path> demoStore;
    bool seedsDemoStore = false;
    bool isSmokeTest = false;
    bool showsPanelOnLaunch = false;
    /// What a file manager hands over, as paths or `file:` URLs.
    std::vector<std::filesystem::path> files;
    /// The line that says what is wrong with the command line: the first flag that the program does not know, or one
    /// that lacks its value.
    std::optional<std::string> mistake;

    static LaunchArguments parse(std::vector<std::string> arguments);
};

/// What `--help` prints: a usage line, then every flag on a line of its own.
std::string commandLineHelp();

}  // namespace quellio
