#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QRect>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"

namespace quellio {

/// A person's folders, new for each test: home, data, configuration and runtime.
struct QuellioHome {
    /// A linked home sets only HOME, to a link to the real folder, so that every other folder is found through it.
    /// Onboarding is done, so that no welcome window stands in front, unless it is the first launch.
    explicit QuellioHome(bool isLinked = false, bool isFirstLaunch = false);

    std::filesystem::path dataFolder() const;
    std::filesystem::path storeFolder() const { return dataFolder() / "Quellio"; }
    std::filesystem::path defaultsFile() const;
    std::filesystem::path runtimeFolder() const { return folder / "run"; }
    std::map<std::string, std::optional<std::string>> environment() const;
    /// Every byte of every file below the home folder, for a search for what must not be there.
    Bytes everything() const;

    TemporaryFolder folder;
    std::filesystem::path home = folder / "home";
    bool usesXDGVariables = true;
};

/// One row of the history, as it stands in the database.
struct StoredClip {
    std::string kind;
    std::string plainText;
    std::optional<std::string> urlString;
    std::string filePathsJSON;
    std::optional<std::string> imageFilename;
    std::optional<std::string> ocrText;
    std::optional<std::string> hexColor;
    bool hasRTF = false;
    std::string sourceAppName;
    double createdAt = 0;
};

/// The rows of the store's database, newest first; empty when it cannot be read.
std::vector<StoredClip> storedClips(const std::filesystem::path& storeFolder);

/// The real program, started in `home`, with its own streams.
class RunningQuellio {
public:
    /// `environment` changes the home's, as a launch from another session would.
    explicit RunningQuellio(const QuellioHome& home, std::vector<std::string> arguments = {},
                            const std::map<std::string, std::optional<std::string>>& environment = {});

    /// Copies probes until one is stored, so that what follows is surely seen. False when none ever was.
    [[nodiscard]] bool waitUntilCapturing();
    std::vector<StoredClip> clips() const { return storedClips(home_.storeFolder()); }
    /// Copies the text again and again until it is stored, for a copy that may come too soon after a switch.
    [[nodiscard]] bool copyUntilStored(const std::string& plainText);
    /// Waits for a clip of this text and answers it.
    std::optional<StoredClip> waitForClip(const std::string& plainText) const;
    /// Waits until the process has ended, and answers how.
    std::optional<int> waitForExit() { return process_.wait(); }

    ChildProcess& process() { return process_; }
    std::string errors() const { return process_.errors(); }

private:
    bool copyOnce(const std::string& plainText);

    const QuellioHome& home_;
    ChildProcess process_;
};

/// How often `part` stands in `text`, such as a line in a log.
std::size_t countOf(const std::string& text, std::string_view part);

/// What a command printed on its standard output.
std::string outputOf(const std::vector<std::string>& command);

/// One of the program's shown windows, managed or not: its X window, its frame on screen in device pixels and its
/// `WM_WINDOW_ROLE`.
struct ShownWindow {
    std::uint32_t id = 0;
    QRect frame;
    std::string role;
};
std::vector<ShownWindow> shownWindows();

/// The frame on screen of the program's shown window whose `WM_WINDOW_ROLE` is `role`, managed or not; none while there
/// is no such window.
std::optional<QRect> shownWindow(const std::string& role);
/// The roles of all the program's shown windows, empty for one without a role, such as a menu.
std::vector<std::string> shownWindowRoles();

/// The role that the window with the keyboard gives itself, such as "welcome"; empty when it has none.
std::string focusedWindowRole();
/// The same for a managed window once the window manager, too, has made it the active one, so that it is done moving
/// the keyboard and what is typed next reaches the window; none until then.
std::optional<std::string> settledWindowRole();

/// What the window with the keyboard asks of the window manager's frame, and what the manager then allows it.
struct FrameControls {
    /// From the decorations of `_MOTIF_WM_HINTS`.
    bool asksForMinimise = false;
    bool asksForMaximise = false;
    /// From `_NET_WM_ALLOWED_ACTIONS`, which the manager keeps.
    bool mayResize = false;
    bool mayMaximise = false;
};
FrameControls focusedWindowFrameControls();

/// Copies with xclip, which offers one type and answers every request with these bytes.
void copyWithXclip(const Bytes& data, const std::string& type = "UTF8_STRING");

}  // namespace quellio
