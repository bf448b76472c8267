#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Support/Core/ChildProcess.h"

namespace quellio {

struct XServerOptions {
    std::string screen = "1920x1080x24";
    bool hasWindowManager = true;
    /// More arguments for Xvfb, such as {"-extension", "XTEST"}.
    std::vector<std::string> arguments;
};

/// A private X server, ready for clients when the constructor returns. Every test program with an application already
/// has one as its DISPLAY; make another only to try a different kind of server.
class XServer {
public:
    explicit XServer(const XServerOptions& options = {});

    /// The value for DISPLAY.
    const std::string& display() const { return display_; }

private:
    ChildProcess server_;
    std::string display_;
    std::optional<ChildProcess> windowManager_;
};

/// Starts Openbox on `display` into `manager`, and returns once it manages windows.
void startWindowManager(std::optional<ChildProcess>& manager, const std::string& display);

/// Points DISPLAY, for the test and for every program that it starts, at another server while it lives.
class DisplayOverride {
public:
    explicit DisplayOverride(const std::string& display);
    ~DisplayOverride();
    DisplayOverride(const DisplayOverride&) = delete;
    DisplayOverride& operator=(const DisplayOverride&) = delete;

private:
    std::string previous_;
};

}  // namespace quellio
