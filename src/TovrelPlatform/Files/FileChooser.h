#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// The desktop's own file chooser, the file chooser portal of the session bus, where the session has one. Main thread
/// only.
namespace quellio::fileChooser {

struct Request {
    std::string title;
    bool isSave = false;
    /// The name that a save proposes.
    std::string proposedName;
    /// Where it starts, for a save; the chooser's own choice when empty.
    std::filesystem::path folder;
    /// Each a name and its patterns, such as {"Backups", {"*.json"}}; the first is chosen.
    std::vector<std::pair<std::string, std::vector<std::string>>> filters;
    /// The X window that the chooser stands over, modal to it; none for none.
    std::uint32_t parentWindow = 0;
};

/// Asks the person for a file with the portal's chooser and calls `chosen` once, later: with the file, or nothing for
/// a cancel. Where the session has no such chooser, or it fails before it shows, `unavailable` is called instead, so
/// that the caller can ask in another way.
void choose(const Request& request, std::function<void(std::optional<std::filesystem::path>)> chosen,
            std::function<void()> unavailable);

}  // namespace quellio::fileChooser
