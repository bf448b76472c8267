#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QPoint>

/// The user's hands on the test's X server. The events are real ones, so they pass through grabs, the window manager
/// and the input focus.
namespace quellio::userInput {

/// Keys have xdotool's names, such as "super+shift+v" or "Return".
void press(const std::string& keys);
void hold(const std::string& keys);
void release(const std::string& keys);
void type(const std::string& text);
void click(QPoint position, int button = 1);
void movePointer(QPoint position);
void pressButton(int button = 1);
void releaseButton(int button = 1);

/// The window with the input focus, or the application window around it.
std::uint32_t focusedWindow();
/// The application window that the window manager calls active; it may lag behind the focus on a loaded machine.
std::uint32_t activeWindow();
/// Waits for the window to be on screen, and activates it as a task bar would. False when it never got the keyboard.
[[nodiscard]] bool activate(std::uint32_t window);
bool isAnyKeyDown();

}  // namespace quellio::userInput
