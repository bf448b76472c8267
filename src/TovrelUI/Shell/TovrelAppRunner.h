#pragma once

#include <optional>
#include <string_view>

#include "TovrelUI/Updates/UpdaterPlatform.h"

/// The first code that runs: answers the command-line requests that end the process at once, then makes the
/// application and its delegate and runs the event loop. Main thread.
namespace quellio::TovrelAppRunner {

/// Returns the process's exit status. `updater` is absent when this copy cannot update itself.
int main(int argc, char** argv, std::optional<UpdaterPlatform> updater);

/// Writes the bytes of `line` and a newline to standard error, or with `toOutput` to standard output.
void writeLine(std::string_view line, bool toOutput = false);

}  // namespace quellio::TovrelAppRunner
