/*
 * Starts Xvfb as a child process, learns the display number from its output and, by default, puts
 * Openbox on that display. The constructor needs display_ filled before it calls
 * startWindowManager, and either wait ends in an exception with the child's error text if the
 * program does not come up. DisplayOverride works apart from this, on the environment of the test
 * process alone.
 */
#include "Support/XServer.h"

#include <cstdlib>
#include <stdexcept>

#include "Support/Core/TemporaryFolder.h"
#include "Support/Core/Wait.h"
#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

std::vector<std::string> serverCommand(const XServerOptions& options) {
    // The server picks a free display and prints its number once it listens. GLX only slows the start.
    std::vector<std::string> command{"Xvfb", "-displayfd", "1",   "-screen",  "0",          options.screen, "-dpi",
                                     "96",   "-nolisten",  "tcp", "-noreset", "-extension", "GLX"};
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    return command;
}

}  // namespace

XServer::XServer(const XServerOptions& options) : server_(serverCommand(options)) {
    const auto isListening = [this] { return server_.output().ends_with('\n'); };
    // The wait also ends when the server exits, so the test for listening is repeated to tell a
    // start from an early death. Waiting for the newline keeps a half-written number out: "1" may
    // be the beginning of "12".
    if (!waitUntil([&] { return isListening() || !server_.isRunning(); }) || !isListening()) {
        throw std::runtime_error("Xvfb did not start: " + server_.errors());
    }
    display_ = text::concat(":", text::trimmed(server_.output()));
    if (options.hasWindowManager) startWindowManager(windowManager_, display_);
}

void startWindowManager(std::optional<ChildProcess>& manager, const std::string& display) {
    // Openbox announces itself before it manages windows; its start-up command runs only when it does.
    const TemporaryFolder folder;
    const std::filesystem::path ready = folder / "ready";
    manager.emplace(std::vector<std::string>{"openbox", "--sm-disable", "--startup", "touch " + ready.string()},
                    ChildOptions{.environment = {{"DISPLAY", display}}});
    if (!waitUntil([&] { return std::filesystem::exists(ready); })) {
        throw std::runtime_error("Openbox did not start: " + manager->errors());
    }
}

DisplayOverride::DisplayOverride(const std::string& display) {
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* current = std::getenv("DISPLAY")) previous_ = current;
    setenv("DISPLAY", display.c_str(), 1);
}

DisplayOverride::~DisplayOverride() {
    setenv("DISPLAY", previous_.c_str(), 1);
}

}  // namespace quellio
