/*
 * Turns a list of screen sizes into a running Xorg with one monitor for each. The sizes are first
 * laid out as rectangles, whose bounding box becomes the frame buffer in a generated
 * configuration. Once the server listens, xrandr gives each DUMMY output a mode and a position,
 * and the window manager starts last. A step that fails throws, so a constructed object has its
 * whole layout.
 */
#include "Support/MultiScreenServer.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "Support/Core/Wait.h"
#include "Support/XServer.h"
#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

// Looked up as a file, because a driver module is no command that the shell could find.
constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

struct Placed {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

std::vector<Placed> placed(const std::vector<std::string>& screens) {
    std::vector<Placed> all;
    int nextX = 0;
    for (const std::string& screen : screens) {
        Placed each;
        char end = 0;
        const int read =
            std::sscanf(screen.c_str(), "%dx%d+%d+%d%c", &each.width, &each.height, &each.x, &each.y, &end);
        // Two numbers mean a size alone, and four a size with a position. `end` matches only when
        // something follows Y, which makes five and is refused. The search for '+' refuses an
        // unfinished position such as "800x600+", which also reads as two.
        if (read == 2 && screen.find('+') == std::string::npos) {
            each.x = nextX, each.y = 0;
        } else if (read != 4) {
            throw std::invalid_argument("not WIDTHxHEIGHT[+X+Y]: " + screen);
        }
        // 1366 becomes (1366 + 7) / 8 * 8 = 1368, and a multiple of 8 stays as it is. The next
        // screen without a position then starts at 1368, so the rounding must come before `nextX`.
        each.width = (each.width + 7) / 8 * 8;
        nextX = each.x + each.width;
        all.push_back(each);
    }
    return all;
}

/// One screen as big as all of them: the dummy driver's frame buffer, which RandR then splits into outputs.
std::string configuration(int width, int height) {
    // With both device flags off, the server does not take up the machine's own keyboards and
    // mice.
    return text::concat(R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 512000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual )",
                        width, " ", height, R"(
  EndSubSection
EndSection
)");
}

// Passes the display explicitly, because the DISPLAY of the test process may name another server.
void xrandr(const std::string& display, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xrandr");
    const CommandResult result = runCommand(arguments, {.environment = {{"DISPLAY", display}}});
    if (result.status != 0) throw std::runtime_error("xrandr failed: " + result.errors);
}

/// The timings of a mode that the driver does not list: its name, such as "1368x768_60.00", and the numbers after it.
std::vector<std::string> modeline(int width, int height) {
    const CommandResult result = runCommand({"gtf", std::to_string(width), std::to_string(height), "60"});
    const auto line = result.output.find("Modeline");
    if (line == std::string::npos) throw std::runtime_error("gtf gave no mode: " + result.output);
    std::istringstream words(result.output.substr(line + std::string_view("Modeline").size()));
    std::vector<std::string> timings;
    for (std::string word; words >> word;) timings.push_back(word);
    if (timings.empty()) throw std::runtime_error("gtf gave no mode: " + result.output);
    // gtf quotes the name for a configuration file. No shell strips the quotes here, so they would
    // become part of the mode's name.
    timings.front() = timings.front().substr(1, timings.front().size() - 2);  // without its quotes
    return timings;
}

}  // namespace

std::optional<std::string> MultiScreenServer::whyUnavailable() {
    if (geteuid() != 0) return "Xorg with its dummy driver needs root";
    for (const char* tool : {"Xorg", "xrandr", "gtf"}) {
        // `command -v` is built into the shell, hence the `sh -c`.
        if (runCommand({"sh", "-c", text::concat("command -v ", tool)}).status != 0) {
            return text::concat(tool, " is missing (xserver-xorg-core, x11-xserver-utils)");
        }
    }
    if (!fs::exists(kDummyDriver)) return "the dummy video driver is missing (xserver-xorg-video-dummy)";
    return std::nullopt;
}

MultiScreenServer::MultiScreenServer(const std::vector<std::string>& screens) {
    const std::vector<Placed> layout = placed(screens);
    int width = 0, height = 0;
    for (const Placed& each : layout) {
        // The bounding box from the origin: "1366x768" and "1024x768" side by side give 1368 +
        // 1024 = 2392 by 768.
        width = std::max(width, each.x + each.width);
        height = std::max(height, each.y + each.height);
    }
    writeFile(folder_ / "xorg.conf", configuration(width, height));
    fs::create_directories(folder_ / "xorg.conf.d");  // none of the system's own
    // The server picks a free display and prints its number once it listens.
    server_.emplace(std::vector<std::string>{"Xorg", "-displayfd", "1", "-config", (folder_ / "xorg.conf").string(),
                                             "-configdir", (folder_ / "xorg.conf.d").string(), "-logfile",
                                             (folder_ / "log").string(), "-noreset", "-nolisten", "tcp"});
    // The newline ends the number. Without waiting for it, display 12 could be read as 1.
    const auto isListening = [this] { return server_->output().ends_with('\n'); };
    // The wait also ends when the server exits, so a bad start is reported at once and not after
    // the full timeout. The second check tells the two endings apart.
    if (!waitUntil([&] { return isListening() || !server_->isRunning(); }) || !isListening()) {
        throw std::runtime_error("Xorg did not start: " + readFile(folder_ / "log"));
    }
    display_ = text::concat(":", text::trimmed(server_->output()));

    // The frame buffer gets its full size first, as the outputs placed below have to lie within
    // it.
    xrandr(display_, {"--fb", text::concat(width, "x", height)});
    for (std::size_t index = 0; index < layout.size(); ++index) {
        const Placed& each = layout[index];
        const std::string output = text::concat("DUMMY", index);
        // The driver has the common modes already, under their sizes; the others are made, once for each size.
        std::string mode = text::concat(each.width, "x", each.height);
        // Adding the mode doubles as the test for whether the server knows it, so a failure here
        // is expected and does not throw.
        if (runCommand({"xrandr", "--addmode", output, mode}, {.environment = {{"DISPLAY", display_}}}).status != 0) {
            std::vector<std::string> timings = modeline(each.width, each.height);
            mode = timings.front();
            timings.insert(timings.begin(), {"xrandr", "--newmode"});
            runCommand(timings, {.environment = {{"DISPLAY", display_}}});  // fails when another screen made it
            // If the mode could not be made for another reason, this call fails too and throws.
            xrandr(display_, {"--addmode", output, mode});
        }
        xrandr(display_, {"--output", output, "--mode", mode, "--pos", text::concat(each.x, "x", each.y)});
    }
    // Started once the layout is final. Being the last member, it is also stopped before the
    // server that it is connected to.
    startWindowManager(windowManager_, display_);
}

}  // namespace quellio
