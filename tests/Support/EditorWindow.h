#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"

namespace quellio {

/// A text editor in a process of its own, to stand in front and be typed and pasted into. It is the active window when
/// the constructor returns, and lies in the top left part of the screen, clear of the panel.
class EditorWindow {
public:
    /// A point inside the editor.
    static constexpr QPoint kInside{300, 200};

    /// Without a desktop file, its bundle identifier is the class in lower case: "KeePassXC" makes a password manager.
    explicit EditorWindow(const std::string& windowClass = "Editor");
    /// Returns once the editor has ended and the window manager has given its keyboard to another window, if it had
    /// it: given later, say on a loaded machine, it would take the keyboard from a window of the next test.
    ~EditorWindow();

    std::uint32_t window() const { return window_; }
    pid_t pid() const { return process_.pid(); }
    bool hasKeyboard() const;
    /// Brings it to the front again. Throws when that fails.
    void activate() const;
    /// Quits it with its keys, as a person would, and answers whether it has ended.
    [[nodiscard]] bool quit();

    std::string text() const;
    /// Waits for this text, and answers what the editor holds in the end: `EXPECT_EQ(editor.waitForText("a"), "a")`.
    std::string waitForText(std::string_view expected) const;

    /// The types that the last paste offered, by Qt's names ("text/plain", "image/png"); empty before the first paste.
    std::vector<std::string> pastedTypes() const;
    /// Empty when the last paste lacked the type.
    Bytes pastedData(std::string_view type) const;

private:
    TemporaryFolder reports_;
    ChildProcess process_;
    std::uint32_t window_ = 0;
};

}  // namespace quellio
