/*
 * Checks how windows are matched to installed applications, how icons are painted and how the
 * front application is followed. The first tests write desktop files and compare what lookups by
 * window hints, identifier or file return. The later ones need a running X11 window manager: they
 * open editor windows of another process and widgets of this one, then wait for the manager's
 * announcements. Conditions are awaited step by step, because each switch must have arrived before
 * the next one is asked for.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include "Support/DesktopFiles.h"
#include "Support/EditorWindow.h"
#include "Support/EventLoop.h"
#include "TovrelCore/Privacy/PrivacyFilter.h"
#include "TovrelPlatform/Applications/ApplicationIcon.h"
#include "TovrelPlatform/Applications/FrontApplication.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XWindows.h"

namespace quellio {
namespace {

using installedApplications::WindowHints;

// Each application installed here stands for one rule of the matching, and the table below sets
// the rules against each other.
TEST(InstalledApplications, ResolveAWindowToItsDesktopFile) {
    // The file holds the escape \s, which stands for a space, and blanks around the equals sign.
    // The Name of the action group must not replace that of the application.
    installApplication("org.example.Writer", "Name = Plain\\sWriter\nIcon=pen\n[Desktop Action new]\nName=New\n");
    // The handler shares the class Surf with the browser but is marked NoDisplay, so a Surf window
    // must go to the browser.
    installApplication("a-surf-url-handler", "Name=Handler\nStartupWMClass=Surf\nNoDisplay=true\n");
    installApplication("org.example.Browser", "Name=Browser\nStartupWMClass=Surf\n");
    installApplication("web-mail", "Name=Mail\nStartupWMClass=webapp_mail\n");
    installApplication("vendor/shell", "Name=Shell\nCategories=System;TerminalEmulator;\n");
    // Hidden=true means that the entry counts as deleted, so it must not lend its name to a
    // window.
    installApplication("removed", "Name=Removed\nHidden=true\n");

    const ApplicationInfo writer{"org.example.Writer", "Plain Writer", "pen"};
    // In order: the application's own identifier beats a class that matches another program; the
    // last part of an identifier matches a class; StartupWMClass matches in any case; the instance
    // name beats the class; a subfolder becomes a dash, so vendor/shell is vendor-shell; a deleted
    // entry leaves just the window's class, in lower case as identifier; and no hints give no
    // application.
    const std::pair<WindowHints, std::optional<ApplicationInfo>> cases[] = {
        {{{"", "org.example.Writer"}, "surf", "Surf"}, writer},
        {{{}, "writer-bin", "Writer"}, writer},
        {{{}, "navigator", "surf"}, ApplicationInfo{"org.example.Browser", "Browser"}},
        {{{}, "webapp_mail", "Surf"}, ApplicationInfo{"web-mail", "Mail"}},
        {{{}, "", "Vendor-Shell"}, ApplicationInfo{"vendor-shell", "Shell", "", ApplicationKind::terminal}},
        {{{}, "removed", "ReMoved"}, ApplicationInfo{"removed", "ReMoved"}},
        {{{""}, "", ""}, std::nullopt},
    };
    for (const auto& [hints, expected] : cases) {
        EXPECT_EQ(installedApplications::forWindow(hints), expected) << hints.instanceName << '.' << hints.className;
    }
    // This test installs nothing for URxvt, so the kind has to come from the window's class.
    EXPECT_EQ(installedApplications::forWindow({.className = "URxvt"})->kind, ApplicationKind::classicTerminal);
    EXPECT_EQ(installedApplications::withBundleID("ORG.example.writer"), writer);
}

// Both ways to an identifier, from the picked file and from the class of a window, must end at the
// same one; otherwise a rule set up by picking a file would miss the program's windows.
TEST(InstalledApplications, APickedDesktopFileGetsTheIdentifierOfItsWindows) {
    const TemporaryFolder downloads;
    // This file lies outside the application folders, so it can be tied to its windows by
    // StartupWMClass alone. It also has no Name.
    const std::string lines = "[Desktop Entry]\nType=Application\nStartupWMClass=Portable\n";
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {installApplication("suite/ledger", "StartupWMClass=Books\n"), "Books"},
        {writeFile(downloads / "launcher.desktop", lines), "Portable"},
    };
    for (const auto& [file, className] : cases) {
        EXPECT_EQ(installedApplications::fromDesktopFile(file)->bundleID,
                  installedApplications::forWindow({.className = className})->bundleID);
    }
    // A folder instead of a file gives no application.
    EXPECT_EQ(installedApplications::fromDesktopFile(downloads.path()), std::nullopt);
}

TEST(InstalledApplications, PasswordManagersAreOnTheDefaultIgnoreListHoweverInstalled) {
    // Runs before and after the installation below, so the same classes must lead to ignored
    // identifiers with and without desktop files.
    const auto expectAllIgnored = [] {
        for (const char* className : {"1Password", "Bitwarden", "KeePassXC", "Seahorse", "kwalletmanager5"}) {
            EXPECT_THAT(PrivacyFilter::defaultIgnoredBundleIDs(),
                        testing::Contains(installedApplications::forWindow({.className = className})->bundleID));
        }
    };
    expectAllIgnored();
    // Another system's password apps never copy on this desktop, and their names would only puzzle.
    EXPECT_THAT(PrivacyFilter::defaultIgnoredBundleIDs(),
                testing::Each(testing::Not(testing::StartsWith("com.apple."))));
    installApplication("com.onepassword.OnePassword", "Name=1Password\nStartupWMClass=1Password\n");
    // Packagers choose names of their own. This identifier is on no list as it stands, so the
    // window has to be tied to the known identifier of the program.
    installApplication("appimage_77-bitwarden", "Name=Vault\nStartupWMClass=Bitwarden\n");
    expectAllIgnored();
    // The known identifier must also find the program that was installed under another file name.
    EXPECT_EQ(installedApplications::withBundleID("com.bitwarden.desktop")->name, "Vault");
}

/// How many of an icon's pixels at 24 by 24 are not transparent.
int paintedPixels(const QIcon& icon) {
    // The ratio 1.0 keeps the picture at 24 by 24 pixels or less, whatever the scale of the
    // screen.
    const QImage image = icon.pixmap(QSize(24, 24), 1.0).toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return painted;
}

// A font set in pixels reports a point size of -1. The text element has no size of its own, so it
// can inherit that from the painter's font and its words would then not be drawn.
TEST(ApplicationIcon, AnIconMadeOfTextShowsItsTextUnderTheApplicationsPixelSizedFont) {
    // A terminal's icon is often nothing but a prompt written as text, its size given only to the words.
    const std::string prompt =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
        R"(<text x="2" y="40" font-family="monospace" fill="#000"><tspan font-size="40">$_</tspan></text></svg>)";
    const TemporaryFolder icons;
    const std::filesystem::path file = writeFile(icons / "own/prompt.svg", prompt);
    writeFile(icons / "hicolor/scalable/apps/quellio-test-prompt.svg", prompt);
    // Search paths and font belong to the whole process, so both are saved here and put back at
    // the end for the tests that follow.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(QStringList(searchPaths) << QString::fromStdString(icons.path().string()));
    const QFont font = QApplication::font();
    QFont pixelSized = font;
    pixelSized.setPixelSize(13);
    QApplication::setFont(pixelSized);

    // The same picture is asked for by its path and by its name in the theme, as the two ways may
    // load it differently.
    for (const std::string& iconName : {file.string(), std::string("quellio-test-prompt")}) {
        EXPECT_GT(paintedPixels(applicationIcon({.bundleID = "org.example.Prompt", .iconName = iconName})), 20)
            << iconName;
    }
    // The checks above do not leave the test when they fail, so this line is still reached.
    QApplication::setFont(font);
    QIcon::setThemeSearchPaths(searchPaths);
}

// Walks from a foreign window to one of our own and back, then to no window, with the list of
// observed names as the record of every announced switch.
TEST(FrontApplication, FollowsSwitchesAndActivatesARememberedWindow) {
    std::vector<std::string> activated;
    const Subscription subscription =
        frontApplication::observe([&](const RunningApplication& front) { activated.push_back(front.name); });
    const auto lastIs = [&](const std::string& name) {
        return waitUntil([&] { return !activated.empty() && activated.back() == name; });
    };
    // Held in an optional so that the window can be closed in the middle of the test.
    std::optional<EditorWindow> first("First");
    ASSERT_TRUE(lastIs("First"));
    // Taken while the editor is in front; activate() later needs the window kept in this value.
    const RunningApplication remembered = frontApplication::current().value();
    EXPECT_EQ(remembered,
              (RunningApplication{
                  .bundleID = "first", .name = "First", .processID = first->pid(), .window = first->window()}));
    // What the window manager last announced, as a shortcut finds it, is the same.
    EXPECT_EQ(frontApplication::announced(), remembered);

    QWidget settings;
    presentWindow(settings);
    ASSERT_TRUE(lastIs("Quellio"));
    EXPECT_EQ(frontApplication::current()->processID, getpid());
    EXPECT_EQ(frontApplication::announced()->processID, getpid());

    EXPECT_TRUE(frontApplication::activate(remembered));
    ASSERT_TRUE(lastIs("First"));
    // The exact list also shows that no switch was announced twice.
    EXPECT_THAT(activated, testing::ElementsAre("First", "Quellio", "First"));

    // Our window goes first, so that closing the editor leaves nothing that could come to the
    // front.
    settings.hide();
    first.reset();
    EXPECT_TRUE(waitUntil([] { return !frontApplication::current(); }));
    EXPECT_TRUE(waitUntil([] { return !frontApplication::announced(); })) << "a window gone without a word";
    // The remembered window no longer exists, so activating it must report failure.
    EXPECT_FALSE(frontApplication::activate(remembered));
}

// Whoever waits for a window to leave the front wants to act on the next one, for instance by
// sending it keys. The callback therefore has to come after the keyboard focus has moved, not
// merely after the window is hidden.
TEST(FrontApplication, AWindowThatGoesLeavesTheFrontOnceTheManagerHasHandedTheKeyboardOn) {
    const auto frontIs = [](std::int32_t process) {
        return waitUntil(
            [&] { return frontApplication::current() && frontApplication::current()->processID == process; });
    };
    const EditorWindow other("Other");
    ASSERT_TRUE(frontIs(other.pid()));
    QWidget ours;
    presentWindow(ours);
    ASSERT_TRUE(frontIs(getpid()));

    const XConnection& x = *mainXConnection::get();
    const auto window = static_cast<std::uint32_t>(ours.winId());
    // Stays empty until the callback runs, then holds the window that had the focus at that very
    // moment. Asking for the focus after the wait would not show whether the callback came too
    // early.
    std::optional<xcb_window_t> focusedThen;
    // Longer than a test waits, so that only the manager's word can set it off here.
    const frontApplication::AfterLeavingFront afterLeaving(window, 2 * kPatienceSeconds,
                                                           [&] { focusedThen = xWindows::focused(x); });
    // Handles what is already waiting, so that a callback set off by old events would show up
    // before the window is hidden.
    drainEvents();
    EXPECT_FALSE(focusedThen) << "the window is still in front";
    ours.hide();
    ASSERT_TRUE(waitUntil([&] { return focusedThen.has_value(); }));
    EXPECT_EQ(*focusedThen, other.window()) << "the manager had not handed the keyboard on yet";

    bool hasRun = false;
    // Our window is already hidden, so the callback must run within the constructor; no event loop
    // turns before the check.
    const frontApplication::AfterLeavingFront afterGone(window, 2 * kPatienceSeconds, [&] { hasRun = true; });
    EXPECT_TRUE(hasRun) << "a window that is not in front has left it already";
}

TEST(FrontApplication, AWindowThatGoesWithNoOtherLeavesTheFrontOnceTheManagerHasTakenTheKeyboardBack) {
    QWidget ours;
    presentWindow(ours);
    ASSERT_TRUE(
        waitUntil([] { return frontApplication::current() && frontApplication::current()->processID == getpid(); }));

    XConnection& x = *mainXConnection::get();
    const auto window = static_cast<std::uint32_t>(ours.winId());
    // Records the focus inside the callback, as above, but here it is expected to be a window of
    // the manager.
    std::optional<xcb_window_t> focusThen;
    // Longer than a test waits, so that only the manager's hand-over can set it off here.
    const frontApplication::AfterLeavingFront afterLeaving(window, 2 * kPatienceSeconds,
                                                           [&] { focusThen = x.inputFocus(); });
    drainEvents();
    EXPECT_FALSE(focusThen) << "the window is still in front";
    ours.hide();
    // With nothing else to give the keyboard to, the manager takes it itself and goes on naming the window active.
    ASSERT_TRUE(waitUntil([&] { return focusThen.has_value(); })) << "waited for the manager to name another window";
    const xcb_window_t manager = xWindows::activeWithItsSource(x).manager;
    // The bits outside the resource mask of an X identifier name the client that made it. With a
    // mask of 0x1fffff, 0x400003 and 0x400007 both give 0x400000. The comparison is by client
    // because the manager may focus a different window of its own than the one it announces itself
    // with.
    const std::uint32_t clientMask = ~xcb_get_setup(x.get())->resource_id_mask;
    EXPECT_EQ(*focusThen & clientMask, manager & clientMask) << "the manager had not taken the keyboard back yet";
}

}  // namespace
}  // namespace quellio
