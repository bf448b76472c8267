#include "Support/EditorWindow.h"

#include <algorithm>
#include <stdexcept>

#include "Support/Core/Wait.h"
#include "Support/UserInput.h"
#include "TovrelCore/Base/Text.h"

namespace quellio {

EditorWindow::EditorWindow(const std::string& windowClass)
    : process_({builtProgram("peer-Editor"), reports_.path(), windowClass}) {
    if (!waitUntil([this] { return process_.output().ends_with('\n'); })) {
        throw std::runtime_error("The editor did not start: " + process_.errors());
    }
    window_ = static_cast<std::uint32_t>(std::stoul(process_.output()));
    activate();
}

bool EditorWindow::hasKeyboard() const {
    return userInput::focusedWindow() == window_;
}

void EditorWindow::activate() const {
    if (!userInput::activate(window_)) throw std::runtime_error("The editor did not get the keyboard");
}

bool EditorWindow::quit() {
    activate();
    userInput::press("ctrl+q");
    return process_.wait() == 0;
}

std::string EditorWindow::text() const {
    return readFile(reports_ / "text");
}

std::string EditorWindow::waitForText(std::string_view expected) const {
    return waitUntil([&] { return text() == expected; }) ? std::string(expected) : text();
}

std::vector<std::string> EditorWindow::pastedTypes() const {
    const Bytes lines = readFile(reports_ / "types");
    if (lines.empty()) return {};
    const std::vector<std::string_view> types = text::split(lines, '\n');
    return {types.begin(), types.end()};
}

Bytes EditorWindow::pastedData(std::string_view type) const {
    const std::vector<std::string> types = pastedTypes();
    const auto found = std::ranges::find(types, type);
    return found == types.end() ? Bytes() : readFile(reports_ / text::concat("data-", found - types.begin()));
}

}  // namespace quellio
