#include "TovrelCore/Launch/LaunchArguments.h"

#include <algorithm>
#include <array>

#include "TovrelCore/Base/UrlParts.h"
#include "TovrelCore/Install/AppLocationGuard.h"

namespace quellio {
namespace {

using Arguments = std::vector<std::string>;

constexpr std::array<std::string_view, 2> kDebugOnlyCLIFlags{"--capture-screenshots", "--import-paste-pins"};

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
            .iconsetDirectory = valueOf("--generate-icon", arguments),
            .firstDebugOnlyCLIFlag = firstDebugOnlyCLIFlagIn(arguments),
            .demoStore = AppLocationGuard::demoStorePath(arguments),
            .seedsDemoStore = has("--demo-seed"),
            .isSmokeTest = has("--smoke-test"),
            .showsPanelOnLaunch = has("--show-on-launch"),
            .files = filesIn(arguments)};
}

}  // namespace quellio
