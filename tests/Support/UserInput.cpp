/*
 * Drives the pointer and keyboard by running xdotool, and asks the X server directly about focus
 * and keys. Each query opens its own connection.
 */
#include "Support/UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/Wait.h"
#include "TovrelPlatform/X11/XWindows.h"

namespace quellio::userInput {
namespace {

// A failure is recorded against the running test, which still goes on.
void xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    const CommandResult result = runCommand(arguments);
    EXPECT_EQ(result.status, 0) << result.errors;
}

}  // namespace

void press(const std::string& keys) {
    xdotool({"key", keys});
}

void hold(const std::string& keys) {
    xdotool({"keydown", keys});
}

void release(const std::string& keys) {
    xdotool({"keyup", keys});
}

// The "--" ends the options, so that text such as "-5" is typed and not parsed.
void type(const std::string& text) {
    xdotool({"type", "--", text});
}

void click(QPoint position, int button) {
    xdotool({"mousemove", std::to_string(position.x()), std::to_string(position.y()), "click", std::to_string(button)});
}

void movePointer(QPoint position) {
    xdotool({"mousemove", std::to_string(position.x()), std::to_string(position.y())});
}

void pressButton(int button) {
    xdotool({"mousedown", std::to_string(button)});
}

void releaseButton(int button) {
    xdotool({"mouseup", std::to_string(button)});
}

std::uint32_t focusedWindow() {
    return xWindows::focused(*XConnection::open());
}

std::uint32_t activeWindow() {
    return xWindows::active(*XConnection::open());
}

bool activate(std::uint32_t window) {
    // A window that is not yet viewable cannot take the focus, so that wait comes first. Focus and
    // active window change separately, hence the wait for both.
    const auto x = XConnection::open();
    return waitUntil([&] { return xWindows::isViewable(*x, window); }) && xWindows::activate(*x, window) &&
           waitUntil([&] { return xWindows::focused(*x) == window && xWindows::active(*x) == window; });
}

bool isAnyKeyDown() {
    const auto x = XConnection::open();
    const auto keymap = x->reply(xcb_query_keymap_reply, xcb_query_keymap(x->get()));
    // The keymap has one bit for each key code: code 38 is bit 6 of byte 4.
    return std::ranges::any_of(keymap->keys, [](std::uint8_t eightKeys) { return eightKeys != 0; });
}

}  // namespace quellio::userInput
