#include "Support/EditorWindow.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "Support/Core/Wait.h"
#include "Support/UserInput.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/X11/XConnection.h"

namespace quellio {

EditorWindow::EditorWindow(const std::string& windowClass)
    : process_({builtProgram("peer-Editor"), reports_.path(), windowClass}) {
    if (!waitUntil([this] { return process_.output().ends_with('\n'); })) {
        throw std::runtime_error("The editor did not start: " + process_.errors());
    }
    window_ = static_cast<std::uint32_t>(std::stoul(process_.output()));
    activate();
}

EditorWindow::~EditorWindow() {
    process_.signal(SIGTERM);
    process_.wait();
    const auto x = XConnection::open();
    const bool hasWindowManager = !x->numbersProperty(x->root(), "_NET_SUPPORTING_WM_CHECK").empty();
    const auto isGone = [&] {
        return !x->reply(xcb_get_window_attributes_reply, xcb_get_window_attributes(x->get(), window_));
    };
    // The server leaves the keyboard of a window that goes with nobody, and the manager then picks another window.
    const auto isKeyboardGiven = [&] { return !hasWindowManager || x->inputFocus() > XCB_INPUT_FOCUS_POINTER_ROOT; };
    static_cast<void>(waitUntil([&] { return isGone() && isKeyboardGiven(); }));
}

bool EditorWindow::hasKeyboard() const {
    return userInput::focusedWindow() == window_;
}

void EditorWindow::activate() const {
    if (!userInput::activate(window_)) throw std::runtime_error("The editor did not get the keyboard");
    // The editor answers the window manager's request to take the keyboard by taking it itself. On a loaded machine
    // that may come late enough to take the keyboard from one of our windows shown after this returns.
    static std::uint32_t pings = 0;
    const std::uint32_t ping = ++pings;
    const auto x = XConnection::open();
    xcb_change_property(x->get(), XCB_PROP_MODE_REPLACE, window_, x->atom("QUELLIO_PING"), XCB_ATOM_CARDINAL, 32, 1,
                        &ping);
    x->flush();
    if (!waitUntil([&] { return x->numbersProperty(window_, "QUELLIO_PONG") == std::vector{ping}; })) {
        throw std::runtime_error("The editor did not answer");
    }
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
