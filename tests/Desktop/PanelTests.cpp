#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <set>
#include <sstream>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QStyleHints>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/ChildProcess.h"
#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/TestImages.h"
#include "Support/UserInput.h"
#include "TovrelCore/Base/FilePath.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelCore/Clips/PinboardColor.h"
#include "TovrelPlatform/Applications/FrontApplication.h"

namespace quellio {
namespace {

using testing::Contains;
using testing::ElementsAre;

/// Answered within this time, a key or a click was not held up by the owner of the clipboard, which Qt's own clipboard
/// waits for five seconds and more.
constexpr double kPromptSeconds = 0.1;

/// The ids of our windows on screen, menus included.
std::set<std::string> shownWindowIDs() {
    std::set<std::string> ids;
    std::istringstream lines(outputOf({"xdotool", "search", "--onlyvisible", "--class", "quellio"}));
    for (std::string id; std::getline(lines, id);) ids.insert(id);
    return ids;
}

/// Right-clicks at `point` and answers whether a menu of ours came at once, and went again at once on Escape.
bool rightClickOpensAMenuThatEscapeCloses(QPoint point) {
    const std::set<std::string> before = shownWindowIDs();
    userInput::click(point, 3);
    if (!waitUntil([&] { return shownWindowIDs().size() > before.size(); }, kPromptSeconds)) return false;
    userInput::press("Escape");
    return waitUntil([&] { return shownWindowIDs() == before; }, kPromptSeconds);
}

/// The columns of the panel's row `row` on screen, from the panel's left edge, whose pixel is `color`.
std::vector<int> columnsFilledWith(const QColor& color, const QRect& panel, int row) {
    const QImage line = QGuiApplication::primaryScreen()->grabWindow(0, panel.left(), row, panel.width(), 1).toImage();
    std::vector<int> filled;
    for (int x = 0; x < line.width(); ++x) {
        const QColor pixel = line.pixelColor(x, 0);
        if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                std::abs(pixel.blue() - color.blue()) <=
            12) {
            filled.push_back(x);
        }
    }
    return filled;
}

/// The program running beside an editor that has copied "one", "two" and "three", in that order, and holds the last
/// of them selected, so that a paste replaces it and a second paste would show.
class DesktopPanel : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
        for (const char* text : {"one", "two", "three"}) {
            userInput::press("ctrl+a");
            userInput::type(text);
            userInput::press("ctrl+a");
            userInput::press("ctrl+c");
            ASSERT_TRUE(quellio.waitForClip(text)) << text;
        }
    }

    void openPanel() {
        userInput::press("super+shift+v");
        ASSERT_TRUE(waitUntil([&] { return !editor.hasKeyboard(); })) << quellio.errors();
    }

    std::vector<std::string> storedTexts() const {
        std::vector<std::string> texts;
        for (const StoredClip& clip : quellio.clips()) {
            if (!clip.plainText.starts_with("probe")) texts.push_back(clip.plainText);
        }
        return texts;
    }

    /// A column of the newest clip, as the store holds it.
    std::string newest(const std::string& column) const {
        const std::string database = (home.storeFolder() / "quellio.sqlite").string();
        std::string value = outputOf({"sqlite3", database,
                                      "SELECT " + column +
                                          " FROM clip_items WHERE plain_text NOT LIKE 'probe%' "
                                          "ORDER BY created_at DESC LIMIT 1;"});
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    /// Clicks near the bottom right corner of the sheet on show, where its default button is.
    static void clickDefaultButton() {
        const std::optional<QRect> sheet = shownWindow("sheet");
        ASSERT_TRUE(sheet);
        userInput::click(sheet->bottomRight() - QPoint(44, 28));
    }

    /// Whether the sheet has gone and the panel holds the keyboard again, as someone sees before typing on.
    static bool isBackOnThePanel() {
        return waitUntil([] { return !shownWindow("sheet") && focusedWindowRole() == "panel"; });
    }

    QuellioHome home;
    EditorWindow editor;
    RunningQuellio quellio{home};
};

TEST_F(DesktopPanel, TheShortcutRightAndReturnPasteTheSecondNewestOnce) {
    openPanel();
    userInput::press("Right");
    userInput::press("Return");
    EXPECT_EQ(editor.waitForText("two"), "two");
    EXPECT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));

    userInput::press("ctrl+a");
    openPanel();
    userInput::press("ctrl+3");
    EXPECT_EQ(editor.waitForText("one"), "one");
    EXPECT_THAT(storedTexts(), ElementsAre("three", "two", "one")) << "a paste is not copied again";
}

/// Sets the keyboard's layout with setxkbmap, as a person may while the program runs; the US one again at the end of
/// the test.
struct KeyboardLayouts {
    ~KeyboardLayouts() { set({"us"}); }

    static void set(std::vector<std::string> names) {
        names.insert(names.begin(), "setxkbmap");
        EXPECT_EQ(runCommand(names).status, 0);
    }
};

TEST_F(DesktopPanel, TheShortcutIsTheKeyThatTypesVInTheLayoutInUseAndFollowsAChangeOfLayout) {
    // X key codes: on Dvorak, 60 types V; on the others, 55 does. A change of key is in the log.
    const struct {
        std::vector<std::string> names;
        std::string typingV;
        bool movesTheKey;
    } layouts[] = {{{"us", "dvorak"}, "60", true},
                   {{"fr"}, "55", true},
                   {{"de"}, "55", false},
                   {{"us,ru"}, "55", false},
                   {{"ru,us"}, "55", false}};
    const KeyboardLayouts restored;
    for (const auto& [names, typingV, movesTheKey] : layouts) {
        SCOPED_TRACE(names.front());
        const std::string grabbed = "Grabbed hotkey keysym=v keycode=" + typingV;
        const std::size_t grabs = countOf(quellio.errors(), grabbed);
        KeyboardLayouts::set(names);
        if (movesTheKey) {
            constexpr double kRenewalSeconds = 10;
            EXPECT_TRUE(waitUntil([&] { return countOf(quellio.errors(), grabbed) > grabs; }, kRenewalSeconds))
                << quellio.errors();
        }
        userInput::press("ctrl+a");
        userInput::press("Delete");
        userInput::press("super+shift+" + typingV);
        ASSERT_TRUE(waitUntil([&] { return !editor.hasKeyboard(); })) << editor.text();
        userInput::press("Return");
        EXPECT_EQ(editor.waitForText("three"), "three");
        ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    }
}

// A clip left in the primary selection would be pasted again by any middle click, later and anywhere.
TEST_F(DesktopPanel, APasteIntoXtermLeavesTheClipInThePrimarySelectionOnlyUntilItIsRead) {
    const std::filesystem::path received = writeFile(home.folder / "received.txt", "");
    // Without lines, so that the terminal hands on what it is given at once.
    const ChildProcess terminal({"xterm", "-u8", "-e", "sh", "-c", "stty -icanon && cat > \"$0\"", received.string()});
    ASSERT_TRUE(waitUntil([&] {
        const auto front = frontApplication::current();
        return front && front->processID == terminal.pid() && userInput::focusedWindow() == front->window;
    }));
    userInput::press("super+shift+v");
    ASSERT_TRUE(waitUntil([] { return focusedWindowRole() == "panel"; })) << quellio.errors();
    userInput::press("Return");
    EXPECT_TRUE(waitUntil([&] { return readFile(received) == "three"; })) << readFile(received);
    EXPECT_TRUE(waitUntil(
        [] {
            return runCommand({"xclip", "-o", "-selection", "primary", "-t", "TARGETS"}).status != 0;
        },
        1.5))
        << "given up once read";
}

TEST_F(DesktopPanel, ShiftReturnPastesPlainText) {
    // The editor's copies carry formatting too.
    openPanel();
    userInput::press("Return");
    ASSERT_TRUE(waitUntil([&] { return !editor.pastedTypes().empty(); })) << quellio.errors();
    EXPECT_THAT(editor.pastedTypes(), Contains("text/html"));

    userInput::press("ctrl+a");
    openPanel();
    userInput::press("shift+Return");
    ASSERT_TRUE(waitUntil([&] { return std::ranges::count(editor.pastedTypes(), "text/html") == 0; }))
        << quellio.errors();
    EXPECT_THAT(editor.pastedTypes(), Contains("text/plain"));
    EXPECT_EQ(editor.waitForText("three"), "three");
}

TEST_F(DesktopPanel, LettersTypedStraightAfterTheShortcutSearch) {
    userInput::press("super+shift+v");
    userInput::type("tw");
    userInput::press("Return");
    // Only "two" has those letters; had one gone to the editor, it would stand there.
    EXPECT_EQ(editor.waitForText("two"), "two");
}

TEST_F(DesktopPanel, DeleteAndUndoAndEscapeGivesTheKeyboardBack) {
    openPanel();
    userInput::press("Delete");
    EXPECT_TRUE(waitUntil([&] { return storedTexts() == std::vector<std::string>{"two", "one"}; }));
    userInput::press("ctrl+z");
    EXPECT_TRUE(waitUntil([&] { return storedTexts() == std::vector<std::string>{"three", "two", "one"}; }));

    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    userInput::type("x");
    EXPECT_EQ(editor.waitForText("x"), "x");
}

TEST_F(DesktopPanel, DeleteUndoAndDeleteAgainRemoveTheSameCard) {
    openPanel();
    userInput::press("Right");
    userInput::press("Delete");
    ASSERT_TRUE(waitUntil([&] { return storedTexts() == std::vector<std::string>{"three", "one"}; }));
    userInput::press("ctrl+z");
    ASSERT_TRUE(waitUntil([&] { return storedTexts() == std::vector<std::string>{"three", "two", "one"}; }));
    userInput::press("Delete");
    EXPECT_TRUE(waitUntil([&] {
        return storedTexts() == std::vector<std::string>{"three", "one"};
    })) << testing::PrintToString(storedTexts());
}

TEST_F(DesktopPanel, TheShortcutBringsBackAPanelThatLostTheKeyboardOrWasCoveredAndHidesItOnlyWhenInFront) {
    openPanel();
    const std::optional<QRect> panel = shownWindow("panel");
    ASSERT_TRUE(panel);
    const auto colorAtPanel = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, panel->center().x(), panel->center().y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    };

    // Another window takes the keyboard and leaves the panel in sight.
    editor.activate();
    userInput::press("super+shift+v");
    ASSERT_TRUE(waitUntil([&] { return !editor.hasKeyboard(); })) << quellio.errors();
    EXPECT_TRUE(shownWindow("panel"));

    // One is mapped over it and leaves it the keyboard, as a notification does.
    ChildProcess cover({builtProgram("peer-DesktopClient").string(), "cover", std::to_string(panel->x()),
                        std::to_string(panel->y()), std::to_string(panel->width()), std::to_string(panel->height())});
    ASSERT_TRUE(waitUntil([&] { return colorAtPanel() == Qt::magenta; })) << cover.errors();
    userInput::press("super+shift+v");
    EXPECT_TRUE(waitUntil([&] { return colorAtPanel() != Qt::magenta; })) << quellio.errors();
    EXPECT_TRUE(shownWindow("panel"));

    // In front, it hides and gives the keyboard back.
    userInput::press("super+shift+v");
    EXPECT_TRUE(waitUntil([&] { return !shownWindow("panel") && editor.hasKeyboard(); })) << quellio.errors();
}

TEST_F(DesktopPanel, AClickElsewhereHidesThePanelAndReachesThatWindow) {
    openPanel();
    userInput::click(EditorWindow::kInside);
    ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    // The click put the caret after the text, so typing adds to it instead of replacing the selection.
    userInput::type("x");
    EXPECT_EQ(editor.waitForText("threex"), "threex");
}

TEST_F(DesktopPanel, ACardDraggedOntoTheEditorArrivesThere) {
    openPanel();
    // The panel stands 14 points above the bottom of the 1920 by 1080 screen and is 328 tall; the second card lies
    // 16 points in, after a card of 256 and a gap of 14.
    const QPoint secondCard(14 + 16 + 256 + 14 + 128, 1080 - 14 - 328 / 2);
    std::vector<std::string> gesture = {"xdotool"};
    const auto moveTo = [&](QPoint point) {
        gesture.insert(gesture.end(),
                       {"mousemove", std::to_string(point.x()), std::to_string(point.y()), "sleep", "0.1"});
    };
    moveTo(secondCard);
    gesture.insert(gesture.end(), {"mousedown", "1"});
    for (const QPoint point : {secondCard + QPoint(10, 0), secondCard - QPoint(0, 80), EditorWindow::kInside,
                               EditorWindow::kInside + QPoint(5, 5)}) {
        moveTo(point);
    }
    gesture.insert(gesture.end(), {"mouseup", "1"});
    ASSERT_EQ(runCommand(gesture).status, 0);

    EXPECT_TRUE(waitUntil([&] { return editor.text().find("two") != std::string::npos; })) << editor.text();
    EXPECT_THAT(editor.pastedTypes(), Contains("text/plain"));
    EXPECT_TRUE(waitUntil([&] { return editor.hasKeyboard(); })) << "the drop hides the panel";
    EXPECT_THAT(storedTexts(), ElementsAre("three", "two", "one"));
}

TEST_F(DesktopPanel, SpaceOpensTheLoupeAboveThePanelAndEscapeTakesAwayOneLayerAtATime) {
    openPanel();
    const std::optional<QRect> panel = shownWindow("panel");
    ASSERT_TRUE(panel);
    const std::uint32_t panelFocus = userInput::focusedWindow();
    userInput::press("space");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("loupe").has_value(); })) << quellio.errors();
    // 88 % of the width less the margins, at most 1480; 12 above the panel, and 16 below the top of the screen.
    EXPECT_EQ(shownWindow("loupe"), QRect(14, 16, 1480, panel->top() - 12 - 16));
    EXPECT_EQ(userInput::focusedWindow(), panelFocus) << "the panel keeps the keyboard";
    userInput::press("Right");
    userInput::click(shownWindow("loupe")->center());
    EXPECT_EQ(userInput::focusedWindow(), panelFocus) << "a click in the loupe leaves the keyboard where it was";
    EXPECT_TRUE(shownWindow("loupe"));

    userInput::type("on");
    userInput::press("Escape");
    EXPECT_TRUE(waitUntil([&] { return !shownWindow("loupe"); })) << "the loupe goes first";
    userInput::press("Escape");
    userInput::press("Return");
    EXPECT_EQ(editor.waitForText("three"), "three") << "then the search, and the newest clip is selected again";
    openPanel();
    userInput::press("Escape");
    EXPECT_TRUE(waitUntil([&] { return editor.hasKeyboard(); })) << "and then the panel";
}

TEST_F(DesktopPanel, SheetsEditRenameAndCreateInTheStoreAndEachIsUndone) {
    openPanel();
    userInput::press("ctrl+e");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); })) << quellio.errors();
    userInput::type("edited ");
    clickDefaultButton();
    EXPECT_TRUE(waitUntil([&] { return newest("plain_text") == "edited three"; })) << newest("plain_text");
    ASSERT_TRUE(isBackOnThePanel()) << focusedWindowRole();
    userInput::press("ctrl+z");
    EXPECT_TRUE(waitUntil([&] { return newest("plain_text") == "three"; }));

    userInput::press("ctrl+r");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); }));
    userInput::type("  My title ");
    userInput::press("Return");
    EXPECT_TRUE(waitUntil([&] { return newest("custom_title") == "My title"; })) << newest("custom_title");
    ASSERT_TRUE(isBackOnThePanel()) << focusedWindowRole();
    userInput::press("ctrl+z");
    EXPECT_TRUE(waitUntil([&] { return newest("custom_title").empty(); })) << "one save, one undo";

    userInput::press("ctrl+n");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); }));
    userInput::press("Tab");
    userInput::type("made by hand");
    clickDefaultButton();
    EXPECT_TRUE(waitUntil([&] { return newest("plain_text") == "made by hand"; }));
    ASSERT_TRUE(isBackOnThePanel()) << focusedWindowRole();
    userInput::press("ctrl+z");
    EXPECT_TRUE(waitUntil([&] { return newest("plain_text") == "three"; }));
}

TEST_F(DesktopPanel, AnEditedTextLeavesTheDatabaseLogAtOnce) {
    const auto logHolds = [&](const std::string& text) {
        const std::filesystem::path log = home.storeFolder() / "quellio.sqlite-wal";
        return exists(log) && readFile(log).find(text) != std::string::npos;
    };
    userInput::press("ctrl+a");
    userInput::type("secret words");
    userInput::press("ctrl+a");
    userInput::press("ctrl+c");
    ASSERT_TRUE(quellio.waitForClip("secret words"));
    ASSERT_TRUE(logHolds("secret words"));

    openPanel();
    userInput::press("ctrl+e");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); })) << quellio.errors();
    userInput::press("ctrl+a");
    userInput::type("redacted");
    clickDefaultButton();
    ASSERT_TRUE(waitUntil([&] { return newest("plain_text") == "redacted"; })) << newest("plain_text");
    EXPECT_TRUE(waitUntil([&] { return !logHolds("secret words"); }, 1));
}

TEST_F(DesktopPanel, AnImageIsRotatedFromItsSheetWhileThePanelGoesOnAndTurnedBack) {
    // Large and hard to compress, so that turning it takes a worker a while.
    copyWithXclip(encodedImage(noiseImage({3840, 2160})), "image/png");
    ASSERT_TRUE(waitUntil([&] { return newest("kind") == "image"; })) << quellio.errors();
    openPanel();
    userInput::press("ctrl+e");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); }));
    const std::optional<QRect> sheet = shownWindow("sheet");
    userInput::click(sheet->topLeft() + QPoint(90, 62));
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([&] { return !shownWindow("sheet"); }));
    EXPECT_EQ(newest("image_width"), "3840") << "the sheet closed before the turned picture was stored";
    EXPECT_TRUE(waitUntil([&] { return newest("image_width") == "2160"; })) << newest("image_width");
    ASSERT_TRUE(isBackOnThePanel()) << focusedWindowRole();
    userInput::press("ctrl+z");
    EXPECT_TRUE(waitUntil([&] { return newest("image_width") == "3840"; }));
}

TEST_F(DesktopPanel, CtrlCHandsOutAPictureFileUnderItsOwnNameFromWhereItWasCopiedLast) {
    const TemporaryFolder pictures;
    const Bytes png = encodedImage(noiseImage({30, 20}));
    const auto handedOut = [&](const std::filesystem::path& copied) {
        copyWithXclip(fileUrl(copied.native()) + "\r\n", "text/uri-list");
        EXPECT_TRUE(waitUntil([&] { return newest("plain_text") == FilePath(copied).displayText(); }))
            << newest("plain_text");
        openPanel();
        userInput::press("ctrl+c");
        std::string list;
        (void)waitUntil([&] {
            list = outputOf({"xclip", "-o", "-selection", "clipboard", "-t", "text/uri-list"});
            return list.starts_with("file://");
        });
        userInput::press("Escape");
        EXPECT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
        return list.substr(list.rfind('/') + 1);
    };
    EXPECT_EQ(handedOut(writeFile(pictures / "caf\xE9.png", encodedImage(noiseImage({20, 30})))), "caf%E9.png\r\n");
    EXPECT_EQ(handedOut(writeFile(pictures / "a" / "x.png", png)), "x.png\r\n");
    EXPECT_EQ(handedOut(writeFile(pictures / "b" / "y.png", png)), "y.png\r\n");
    EXPECT_EQ(std::ranges::count(quellio.clips(), std::string("image"), &StoredClip::kind), 2);
}

TEST_F(DesktopPanel, ADeletedPictureLeavesTheDiskWhenTheProgramQuits) {
    const auto filesIn = [&](const char* folder) {
        const std::filesystem::path path = home.storeFolder() / folder;
        return exists(path) ? std::distance(std::filesystem::directory_iterator(path), {}) : 0;
    };
    // Larger than a card, so that it gets a thumbnail on disk.
    copyWithXclip(encodedImage(noiseImage({1280, 960})), "image/png");
    ASSERT_TRUE(waitUntil([&] { return newest("kind") == "image"; })) << quellio.errors();
    ASSERT_TRUE(waitUntil([&] { return filesIn("Thumbnails") == 1; }));
    openPanel();
    userInput::press("Delete");
    ASSERT_TRUE(waitUntil([&] { return newest("kind") != "image"; }));
    EXPECT_EQ(filesIn("Images"), 1) << "an undo can still bring it back";

    quellio.process().signal(SIGTERM);
    ASSERT_EQ(quellio.waitForExit(), 0);
    EXPECT_EQ(filesIn("Images"), 0);
    EXPECT_EQ(filesIn("Thumbnails"), 0);
}

TEST_F(DesktopPanel, EveryWindowOverThePanelHidesWithItGivesTheKeyboardBackAndReturnsWithIt) {
    const QPoint firstCard(14 + 16 + 128, 1080 - 14 - 328 / 2);
    // The tab of the pinboard shown is the one thing on the toolbar's row filled with the pinboard's colour, indigo for
    // a new one; no other tab, button or card is. It is right-clicked in its middle, once the panel on show draws it.
    // Two right clicks on one spot within the double-click interval are a double click, even across openings of the
    // panel, and its second press closes the menu that it has just opened; so a click that follows the one before
    // that quickly lands elsewhere in the fill.
    const QColor pinboardColor(QString::fromUtf8(hex(PinboardColor::indigo)));
    std::optional<QPoint> lastTabClick;
    const auto rightClickActivePinboardTab = [&] {
        std::optional<QPoint> tab;
        const bool isDrawn = waitUntil([&] {
            const std::optional<QRect> panel = shownWindow("panel");
            if (!panel) return false;
            const int row = panel->top() + 29;
            const std::vector<int> filled = columnsFilledWith(pinboardColor, *panel, row);
            // The fill around the name, and not an edge or a stroke of that colour.
            constexpr std::size_t kLeastFill = 20;
            if (filled.size() < kLeastFill) return false;
            const int middle = (filled.front() + filled.back()) / 2;
            const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
            for (const int x : {middle, (filled.front() + middle) / 2, (middle + filled.back()) / 2}) {
                tab = QPoint(panel->left() + x, row);
                if (!lastTabClick || std::abs(tab->x() - lastTabClick->x()) > distance) break;
            }
            return true;
        });
        if (isDrawn) userInput::click(*tab, 3);
        lastTabClick = tab;
        return isDrawn;
    };
    const std::string database = (home.storeFolder() / "quellio.sqlite").string();
    const auto pinboardNames = [&] { return outputOf({"sqlite3", database, "SELECT name FROM pinboards;"}); };

    struct Case {
        const char* window;
        std::function<void()> open;
        /// Empty for a menu, which closes for good.
        std::string role;
        std::string draft;
        std::function<bool()> draftIsKept;
    };
    const Case cases[] = {
        {"a card's menu", [&] { userInput::click(firstCard, 3); }, "", "", nullptr},
        {"the edit sheet", [] { userInput::press("ctrl+e"); }, "sheet", "kept ",
         [&] {
             clickDefaultButton();
             return waitUntil([&] { return newest("plain_text") == "kept three"; });
         }},
        {"the shortcuts sheet", [] { userInput::press("ctrl+slash"); }, "sheet", "", nullptr},
        {"the new pinboard's editor", [] { userInput::press("ctrl+shift+n"); }, "popover", "Board",
         [&] {
             userInput::press("Return");
             return waitUntil([&] { return pinboardNames() == "Board\n"; });
         }},
        {"a tab's menu", [&] { ASSERT_TRUE(rightClickActivePinboardTab()) << "the pinboard's tab shows"; }, "", "",
         nullptr},
        {"the pinboard's editor",
         [&] {
             ASSERT_TRUE(rightClickActivePinboardTab()) << "the pinboard's tab shows";
             ASSERT_TRUE(waitUntil([] { return std::ranges::count(shownWindowRoles(), "") == 1; }))
                 << testing::PrintToString(shownWindowRoles());
             userInput::press("Down");
             userInput::press("Return");
         },
         "popover", "s",
         [&] {
             userInput::press("Return");
             return waitUntil([&] { return pinboardNames() == "Boards\n"; });
         }},
    };

    std::string typed;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.window);
        openPanel();
        ASSERT_NO_FATAL_FAILURE(each.open());
        ASSERT_TRUE(waitUntil([&] { return std::ranges::count(shownWindowRoles(), each.role) == 1; }))
            << quellio.errors();
        userInput::type(each.draft);

        userInput::press("super+shift+v");
        EXPECT_TRUE(waitUntil([&] { return shownWindowRoles().empty(); })) << "no window of ours stays";
        ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
        typed += "x";
        userInput::type("x");
        EXPECT_EQ(editor.waitForText(typed), typed) << "the next key reaches the editor";

        openPanel();
        if (each.role.empty()) {
            // The launch's toast, which tells that there is no tray, may still be fading out.
            EXPECT_TRUE(waitUntil([] { return shownWindowRoles() == std::vector<std::string>{"panel"}; }))
                << "a menu does not come back: " << testing::PrintToString(shownWindowRoles());
        } else {
            EXPECT_TRUE(waitUntil([&] { return shownWindow(each.role).has_value(); })) << "it comes back";
            EXPECT_EQ(focusedWindowRole(), each.role) << "with the keyboard";
            if (each.draftIsKept) {
                EXPECT_TRUE(each.draftIsKept()) << "and with what was typed in it";
            } else {
                userInput::press("Escape");
            }
            ASSERT_TRUE(waitUntil([&] { return !shownWindow(each.role); }));
        }
        userInput::press("Escape");
        ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    }
}

TEST_F(DesktopPanel, ASheetKeepsItsDraftThroughTheShortcutAndAFailedSave) {
    openPanel();
    userInput::press("ctrl+e");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); }));
    userInput::type("kept ");
    userInput::press("super+shift+v");
    ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard() && !shownWindow("sheet"); }));
    openPanel();
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); })) << "the sheet comes back with the panel";
    clickDefaultButton();
    EXPECT_TRUE(waitUntil([&] { return newest("plain_text") == "kept three"; })) << newest("plain_text");

    // Another program takes the clip away meanwhile: the save fails, and the sheet stays with what was typed.
    userInput::press("ctrl+e");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); }));
    userInput::type("lost ");
    const std::string database = (home.storeFolder() / "quellio.sqlite").string();
    ASSERT_EQ(runCommand({"sqlite3", database, "DELETE FROM clip_items WHERE plain_text = 'kept three';"}).status, 0);
    clickDefaultButton();
    std::optional<QRect> toast;
    EXPECT_TRUE(waitUntil([&] { return (toast = shownWindow("toast")).has_value(); })) << "the failure shows";
    const std::optional<QRect> sheet = shownWindow("sheet");
    ASSERT_TRUE(sheet) << "a failed save keeps the sheet";
    EXPECT_LE(toast.value_or(QRect()).bottom(), sheet->top()) << "and its toast stands above it, unhidden";
    EXPECT_FALSE(waitUntil([&] { return !shownWindow("sheet"); }, 1.0)) << "a failed save keeps the sheet";
    EXPECT_THAT(storedTexts(), ElementsAre("two", "one")) << "and brings nothing back";
    userInput::press("Escape");
    EXPECT_TRUE(waitUntil([&] { return !shownWindow("sheet"); }));
}

TEST_F(DesktopPanel, AClipboardOwnerThatNeverDeliversHoldsUpNoPasteAndNoRightClickInTheSearchFieldOrTheSheet) {
    const ChildProcess hung({builtProgram("peer-ClipboardOwner").string(), "UTF8_STRING=@hang"});
    ASSERT_TRUE(waitUntil([&] { return hung.output().find("TARGETS") != std::string::npos; }));

    openPanel();
    userInput::press("ctrl+f");
    userInput::press("ctrl+v");
    userInput::press("Escape");  // out of the search field
    userInput::press("Escape");  // and away
    EXPECT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }, kPromptSeconds)) << "after Ctrl+V in the search field";

    openPanel();
    const std::optional<QRect> panel = shownWindow("panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(rightClickOpensAMenuThatEscapeCloses(panel->topLeft() + QPoint(100, 28))) << "in the search field";
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));

    openPanel();
    const std::uint32_t panelFocus = userInput::focusedWindow();
    userInput::press("ctrl+e");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); }));
    userInput::press("ctrl+v");
    userInput::press("Escape");
    EXPECT_TRUE(waitUntil([&] { return userInput::focusedWindow() == panelFocus; }, kPromptSeconds))
        << "after Ctrl+V in the edit sheet";

    userInput::press("ctrl+e");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("sheet").has_value(); }));
    EXPECT_TRUE(rightClickOpensAMenuThatEscapeCloses(shownWindow("sheet")->center())) << "in the edit sheet";
    userInput::press("Escape");
    EXPECT_TRUE(waitUntil([&] { return userInput::focusedWindow() == panelFocus; }));
}

TEST_F(DesktopPanel, AToastRaisedFromTheSettingsWindowFloatsWhileThePanelIsHidden) {
    openPanel();
    userInput::press("Delete");
    ASSERT_TRUE(waitUntil([&] { return storedTexts() == std::vector<std::string>{"two", "one"}; }));
    userInput::press("ctrl+comma");
    ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "settings"; })) << quellio.errors();
    ASSERT_FALSE(shownWindow("panel"));

    userInput::press("ctrl+z");
    EXPECT_TRUE(waitUntil([&] { return storedTexts() == std::vector<std::string>{"three", "two", "one"}; }));
    EXPECT_TRUE(waitUntil([] { return shownWindow("toast").has_value(); })) << "\"Undone\" is seen";
}

TEST_F(DesktopPanel, TheKeyboardsPinboardComesIntoViewInALongRowOfTabs) {
    openPanel();
    // Thirty new pinboards, each in indigo, and each the active one as it is made.
    for (int index = 1; index <= 30; ++index) {
        userInput::press("ctrl+shift+n");
        ASSERT_TRUE(waitUntil([] { return shownWindow("popover").has_value(); })) << index;
        userInput::type((index < 10 ? "Pinboard number 0" : "Pinboard number ") + std::to_string(index));
        userInput::press("Return");
        ASSERT_TRUE(waitUntil([] { return !shownWindow("popover"); })) << index;
    }
    userInput::press("ctrl+g");  // the clipboard's tab
    for (int step = 0; step < 15; ++step) userInput::press("ctrl+Right");

    const std::string database = (home.storeFolder() / "quellio.sqlite").string();
    ASSERT_EQ(outputOf({"sqlite3", database, "SELECT count(*) FROM pinboards;"}), "30\n");
    // The active tab is the one thing on the toolbar's row filled with its pinboard's colour; its name is a few times
    // the width of its ends, which are round.
    const QColor indigo(QString::fromUtf8(hex(PinboardColor::indigo)));
    constexpr std::size_t kLeastFill = 60;
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<QRect> panel = shownWindow("panel");
        return panel && columnsFilledWith(indigo, *panel, panel->top() + 29).size() >= kLeastFill;
    })) << "the fifteenth pinboard's tab is seen";
}

}  // namespace
}  // namespace quellio
