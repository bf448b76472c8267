#pragma once

#include <chrono>
#include <functional>

/// Runs the delayed steps of pasting on the main thread, without blocking the event loop that serves the clipboard.
namespace quellio::ClipboardOperations {

/// The step always runs later, and nothing cancels it: it must check for itself that what it needs still exists.
void schedule(std::chrono::milliseconds delay, std::function<void()> step);

}  // namespace quellio::ClipboardOperations
