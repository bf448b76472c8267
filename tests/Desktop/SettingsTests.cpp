/*
 * Drives a running Quellio from outside, with keys, clicks, clipboard copies and second launches,
 * and judges it by the log on its error stream, the windows on screen and the files under its home
 * folder. Where a test needs the settings at launch, a helper program first takes Super+Shift+V,
 * and the failed registration opens them on the Shortcuts tab. Keys go to whichever window has the
 * keyboard, so the tests wait for a window's role before typing into it, and their counts of Tab
 * presses depend on the order of the controls in that window. Each test ends with SIGTERM and
 * expects exit code 0.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <xcb/xcb.h>

#include <csignal>

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTimer>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/ChildProcess.h"
#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/MessageBus.h"
#include "Support/UserInput.h"
#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"
#include "TovrelCore/Store/TovrelStore.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

// Searches everything logged since the launch, for any part of a line. A match may therefore come
// from an earlier step; where a text can occur more than once, the tests compare counts from
// countOf instead.
bool logged(const RunningQuellio& quellio, std::string_view line) {
    return quellio.errors().find(line) != std::string::npos;
}

/// A backup of one clip, "restored from the backup", locked with the passphrase. `edit` may change its document.
fs::path writeEncryptedBackup(const QuellioHome& home, const std::string& passphrase,
                              const std::function<void(nlohmann::json&)>& edit = {}) {
    const fs::path backup = home.folder / "Handed Over.quelliobackup";
    // The clip is made in a store of its own, so that it can reach Quellio's history only through
    // an import.
    TovrelStore source(home.folder / "Source");
    source.createManualTextItem("restored from the backup");
    Bytes document = source.exportBackupData();
    // An empty function tests as false and leaves the exported bytes as they are. An edit happens
    // before the encryption, so the passphrase still opens the changed backup and only its content
    // can make the import fail.
    if (edit) {
        nlohmann::json json = nlohmann::json::parse(document);
        edit(json);
        document = json.dump();
    }
    writeFile(backup, EncryptedBackupEnvelope::encrypt(document, passphrase));
    return backup;
}

// Puts a frame into a failure message: a QRect(10, 20, 300, 200) reads "300x200 at 10,20".
std::string describe(const std::optional<QRect>& frame) {
    if (!frame) return "none";
    return std::to_string(frame->width()) + "x" + std::to_string(frame->height()) + " at " +
           std::to_string(frame->x()) + "," + std::to_string(frame->y());
}

void pressTimes(const std::string& key, int times) {
    for (int index = 0; index < times; ++index) userInput::press(key);
}

/// Whether another client could take the keyboard now, which it cannot while somebody holds it.
bool isKeyboardFree() {
    // A grab belongs to a client, so the question needs a connection of its own: the server
    // refuses a second client while the first one holds the keyboard.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // X has no request that tells who holds the keyboard, so this tries to take it. When that
    // succeeds, the keyboard is held here until the connection closes below.
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        x, xcb_grab_keyboard(x, false, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    // A missing reply counts as not free.
    const bool isFree = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    // XCB hands replies over as malloc memory that the caller frees; a null one does no harm here.
    std::free(reply);
    xcb_disconnect(x);  // which lets go of it again
    return isFree;
}

// Follows one shortcut through three states: refused at launch, registered by Retry once its
// holder has gone, and replaced by a recorded one, after which the old combination must do
// nothing.
TEST(DesktopSettings, AHeldShortcutShowsTheFailureUntilRetryAndARecordedOneReplacesIt) {
    const QuellioHome home;
    // The settings are a JSON text stored as a string inside another JSON document, hence the
    // escaped quotes.
    writeFile(home.folder / "config" / "Quellio" / "defaults.json",
              R"({"app.quellio.Quellio.settings.v1":"{\"hasCompletedOnboarding\":true}"})");
    ChildProcess holder({builtProgram("peer-DesktopClient").string(), "hold-stavel-shortcut"},
                        {.environment = home.environment()});
    // Quellio may start only after the helper has the shortcut, or it could register the shortcut
    // first and never show the failure.
    ASSERT_TRUE(waitUntil([&] { return holder.output().find("held 0") != std::string::npos; })) << holder.errors();

    // Onboarding is done, so a shortcut that failed at launch opens the settings on it.
    RunningQuellio quellio(home);
    ASSERT_TRUE(waitUntil([&] { return logged(quellio, "Settings window shown tab=Shortcuts"); })) << quellio.errors();
    // BadAccess is the X server's answer to a key grab that another client already has.
    EXPECT_TRUE(logged(quellio, "shortcut=Super+Shift+V keysym=v keycode=55 modifiers=Shift+Mod4: X error BadAccess"));
    ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "settings"; }));
    const FrameControls controls = focusedWindowFrameControls();
    EXPECT_TRUE(controls.asksForMinimise);
    EXPECT_FALSE(controls.asksForMaximise) << "the window fits itself to each tab";
    EXPECT_FALSE(controls.mayResize);
    EXPECT_FALSE(controls.mayMaximise);
    holder.signal(SIGTERM);
    // The server drops a client's grabs when its connection ends. Retry must wait for that, or it
    // would meet the same refusal again.
    ASSERT_TRUE(holder.wait());

    // From the first tab button, four steps reach Retry.
    pressTimes("Tab", 4);
    userInput::press("Return");
    ASSERT_TRUE(waitUntil([&] {
        return logged(quellio, "Registered hotkey role=activateStavel shortcut=Super+Shift+V");
    })) << quellio.errors();

    // Retry has gone with the warning, and the keyboard is on the first preset; two steps on is the recorder.
    pressTimes("Tab", 2);
    // Return starts the recording, and the next combination is taken as the new shortcut.
    userInput::press("Return");
    userInput::press("super+alt+k");
    ASSERT_TRUE(waitUntil([&] {
        return logged(quellio, "Registered hotkey role=activateStavel shortcut=Super+Alt+K");
    })) << quellio.errors();

    // The count before the two presses is the baseline. If it is 0, the log must end at 1; an old
    // shortcut that still worked would make it 2.
    const std::size_t pressed = countOf(quellio.errors(), "Hotkey pressed role=activateStavel");
    userInput::press("super+shift+v");
    userInput::press("super+alt+k");
    ASSERT_TRUE(waitUntil([&] { return countOf(quellio.errors(), "Stavel show") == 1; })) << quellio.errors();
    // The old shortcut came first, so had it still opened the panel, it would have been counted by now.
    EXPECT_EQ(countOf(quellio.errors(), "Hotkey pressed role=activateStavel"), pressed + 1);

    // A process killed by the signal would not report 0, so this also checks that SIGTERM leads to
    // an orderly exit.
    quellio.process().signal(SIGTERM);
    EXPECT_EQ(quellio.waitForExit(), 0) << quellio.errors();
}

// A key grabbed by another client normally goes to that client alone. The recorder can see it only
// by holding the whole keyboard while it listens, and it must let go afterwards.
TEST(DesktopSettings, TheRecorderHoldsTheKeyboardSoThatACombinationGrabbedByAnotherProgramReachesIt) {
    const QuellioHome home;
    // Super+Shift+V, so that the settings open on the shortcuts at launch, and Ctrl+Alt+J.
    const ChildProcess grabber({builtProgram("peer-KeyGrabber").string(), "55:65", "44:12"});
    // The helper's arguments pair a keycode with an X modifier mask: 65 is Shift (1) plus Mod4
    // (64), and 12 is Control (4) plus Mod1 (8), as the failure logged below also names them.
    ASSERT_TRUE(waitUntil([&] { return grabber.output() == "grabbed\n"; })) << grabber.errors();
    RunningQuellio quellio(home);
    ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "settings"; })) << quellio.errors();

    // Past the tab bar, Retry and the two presets is the recorder.
    pressTimes("Tab", 7);
    userInput::press("Return");
    // The combination is pressed only after this wait, because before the recorder holds the
    // keyboard it would go to the grabber.
    EXPECT_TRUE(waitUntil([] { return !isKeyboardFree(); })) << quellio.errors();
    userInput::press("ctrl+alt+j");
    // The refusal is the proof wanted here: Quellio can try to register Ctrl+Alt+J only if the
    // recorder received it.
    ASSERT_TRUE(waitUntil([&] {
        return logged(quellio,
                      "Failed to register hotkey role=activateStavel shortcut=Ctrl+Alt+J keysym=j keycode=44 "
                      "modifiers=Control+Mod1: "
                      "X error BadAccess");
    })) << quellio.errors();
    EXPECT_EQ(grabber.output(), "grabbed\n");
    // The choice is saved although registering it failed. The stored key code is 38, not the X
    // keycode 44 of the log, so the two numbers must not be compared.
    EXPECT_THAT(readFile(home.defaultsFile()),
                testing::HasSubstr(
                    R"(activateStavel\":{\"keyCode\":38,\"keyLabel\":\"J\",\"modifiers\":[\"option\",\"command\"]})"));
    EXPECT_TRUE(isKeyboardFree());

    // Recording again, a click elsewhere ends it and lets go of the keyboard.
    userInput::press("Return");
    // The keyboard has to be held again before the click, or the final check would pass without
    // any recording having ended.
    ASSERT_TRUE(waitUntil([] { return !isKeyboardFree(); })) << quellio.errors();
    userInput::click({40, 1040});
    EXPECT_TRUE(waitUntil(isKeyboardFree));

    quellio.process().signal(SIGTERM);
    EXPECT_EQ(quellio.waitForExit(), 0) << quellio.errors();
}

// Under X the copied text stays with the program that owns the clipboard, which hands it out on
// request. The returned process must therefore still be running when Quellio asks for the text.
ChildProcess copyWithOwner(const std::string& text) {
    return ChildProcess({builtProgram("peer-ClipboardOwner").string(), "UTF8_STRING=" + text});
}

// Changes two settings by keyboard and checks their effect in the same run: the autostart entry
// comes and goes with its switch, and a copy made in the ignored application is not stored.
TEST(DesktopSettings, OpenAtLoginAndAnIgnoredApplicationTakeEffectAtOnce) {
    const QuellioHome home;
    writeFile(home.folder / "config" / "Quellio" / "defaults.json",
              R"({"app.quellio.Quellio.settings.v1":"{\"hasCompletedOnboarding\":true}"})");
    // StartupWMClass ties windows of the class NotesEditor to this application, whose identifier
    // is the file name without ".desktop". The identifier and the class differ, so ignoring the
    // one must be carried over to the other.
    writeFile(home.dataFolder() / "applications" / "org.example.Notes.desktop",
              "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes\n"
              "StartupWMClass=NotesEditor\n");
    // Desktops start the entries of this folder at login, so the switch shows its effect as a file
    // here.
    const fs::path autostart = home.folder / "config" / "autostart" / "app.quellio.Quellio.desktop";
    ChildProcess holder({builtProgram("peer-DesktopClient").string(), "hold-stavel-shortcut"},
                        {.environment = home.environment()});
    ASSERT_TRUE(waitUntil([&] { return holder.output().find("held 0") != std::string::npos; })) << holder.errors();
    RunningQuellio quellio(home);
    ASSERT_TRUE(waitUntil([&] { return logged(quellio, "Settings window shown tab=Shortcuts"); })) << quellio.errors();
    ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "settings"; }));

    // The keyboard starts on the General tab's button; past the tab bar is the first switch, "Open Quellio at login".
    userInput::press("space");
    pressTimes("Tab", 4);
    userInput::press("space");
    // The file must be seen before the switch is pressed again; otherwise the wait for its absence
    // could succeed before it was ever written.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(autostart); })) << quellio.errors();
    userInput::press("space");
    ASSERT_TRUE(waitUntil([&] { return !fs::exists(autostart); })) << quellio.errors();

    // Back to the Privacy tab's button, then past the three switches and the list to "Add App…".
    pressTimes("shift+Tab", 2);
    userInput::press("space");
    pressTimes("Tab", 6);
    userInput::press("Return");
    // Any role but "settings" will do for the chooser. The test for a value comes first because
    // for a moment no window may have the keyboard, and an empty role would also differ from
    // "settings".
    ASSERT_TRUE(waitUntil([] {
        const std::optional<std::string> role = settledWindowRole();
        return role && *role != "settings";
    }));
    // The chooser finds the application by its identifier as well as by its name.
    userInput::type("org.example.Notes");
    userInput::press("Return");
    const fs::path defaults = home.folder / "config" / "Quellio" / "defaults.json";
    // The copy below may be made only once the ignored application has been saved.
    ASSERT_TRUE(waitUntil([&] { return readFile(defaults).find("org.example.Notes") != std::string::npos; }));

    // This window outlives the block below, so there is one to go back to when the ignored window
    // closes.
    const EditorWindow editor;
    {
        const EditorWindow ignored("NotesEditor");
        const ChildProcess owner = copyWithOwner("copied in notes");
        // TARGETS is the request by which X clients learn the formats on offer. Waiting for it
        // keeps the ignored window open until the copy has been noticed; closed sooner, the copy
        // could be put down to another window.
        ASSERT_TRUE(waitUntil([&] { return owner.output().find("TARGETS") != std::string::npos; }));
    }
    editor.activate();
    // The second copy marks the time: once it is stored, the earlier one has had its turn, so its
    // absence means it was ignored and not merely late.
    ASSERT_TRUE(quellio.copyUntilStored("copied in the editor"));
    EXPECT_TRUE(std::ranges::none_of(quellio.clips(),
                                     [](const StoredClip& clip) { return clip.plainText == "copied in notes"; }));

    quellio.process().signal(SIGTERM);
    EXPECT_EQ(quellio.waitForExit(), 0) << quellio.errors();
}

// Plays the desktop's file chooser on a message bus of its own, answers with one file for saving
// and another for opening, and then checks that the export and the import used exactly those
// files.
TEST(DesktopSettings, TheBackupIsWrittenAndReadWhereTheDesktopsOwnFileChooserSays) {
    const QuellioHome home;
    writeFile(home.defaultsFile(), R"({"app.quellio.Quellio.settings.v1":"{\"hasCompletedOnboarding\":true}"})");
    // Names that are not UTF-8 come from the chooser as the escapes of their bytes.
    const fs::path saved = home.folder / "Saved by caf\xE9.json";
    // The byte E9 on its own is not valid UTF-8, so a path that passes through text decoding on
    // the way would miss the file.
    const fs::path chosen = home.folder / "Chosen by caf\xE9.json";
    {
        TovrelStore source(home.folder / "Source");
        source.createManualTextItem("restored from the chosen file");
        writeFile(chosen, source.exportBackupData());
    }
    // Encodes the raw bytes and keeps the slashes, so the saved file's address ends in
    // "Saved%20by%20caf%E9.json".
    const auto uriOf = [](const fs::path& file) {
        return "file://" + QByteArray::fromStdString(file.native()).toPercentEncoding("/");
    };
    // The bus and the recorded calls are declared before Quellio, and so are destroyed after it.
    MessageBus bus;
    std::vector<QDBusMessage> calls;
    bus.serve("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", [&](const QDBusMessage& call) {
        // The portal of this bus has no settings to tell.
        if (call.interface() != "org.freedesktop.portal.FileChooser") return QVariantList{};
        // Only calls to the file chooser are kept, so the sizes checked below count the choosers
        // opened.
        calls.push_back(call);
        // The portal's file chooser methods take the parent window, the title and then the
        // options.
        const QVariantMap options = qdbus_cast<QVariantMap>(call.arguments().value(2));
        // The portal builds the request's path from the caller's unique name and its token: the
        // caller ":1.42" with the token "t" gets a path ending in "request/1_42/t". A client can
        // thus listen for the response before it makes the call.
        const QString handle = "/org/freedesktop/portal/desktop/request/" + call.service().mid(1).replace('.', '_') +
                               "/" + options.value("handle_token").toString();
        const QString uri = uriOf(call.member() == "SaveFile" ? saved : chosen);
        // The answer follows 50 ms later, so that the call returns its handle first. The handle
        // and the address are captured by copy because the timer fires after this function has
        // returned; the response code 0 means that the person chose a file.
        QTimer::singleShot(50, [&bus, handle, uri] {
            bus.sendSignal(handle, "org.freedesktop.portal.Request", "Response",
                           {0u, QVariantMap{{"uris", QStringList{uri}}}});
        });
        return QVariantList{QVariant::fromValue(QDBusObjectPath(handle))};
    });
    ChildProcess holder({builtProgram("peer-DesktopClient").string(), "hold-stavel-shortcut"},
                        {.environment = home.environment()});
    ASSERT_TRUE(waitUntil([&] { return holder.output().find("held 0") != std::string::npos; })) << holder.errors();
    RunningQuellio quellio(home, {}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
    ASSERT_TRUE(waitUntil([&] { return logged(quellio, "Settings window shown tab=Shortcuts"); })) << quellio.errors();
    ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "settings"; }));
    // The clip must be in the history before the export, whose file is searched for it below.
    ASSERT_TRUE(quellio.copyUntilStored("kept in the saved file"));

    // From the General tab's button to the Backup tab's, then past "Reveal" and the two buttons to the menu.
    userInput::press("space");
    pressTimes("Tab", 3);
    userInput::press("space");
    pressTimes("Tab", 4);
    userInput::press("space");
    userInput::press("Down");
    userInput::press("Return");
    // The text is found as it stands, so the menu entry chosen wrote a backup that is not
    // encrypted.
    ASSERT_TRUE(waitUntil([&] { return readFile(saved).find("kept in the saved file") != std::string::npos; }))
        << quellio.errors();
    // Asserted rather than expected, since the next lines read the first call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].member(), "SaveFile");
    // The portal names a parent window under X11 as "x11:" and its identifier; without one the
    // chooser would belong to no window.
    EXPECT_THAT(calls[0].arguments().value(0).toString().toStdString(), testing::StartsWith("x11:"))
        << "the chooser stands over the settings window";

    userInput::press("shift+Tab");
    userInput::press("space");
    ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "alert"; })) << "Replace Local History with Backup?";
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].member(), "OpenFile");
    // Past "Cancel" to "Import & Replace", which Return does not answer.
    pressTimes("Tab", 2);
    userInput::press("space");
    EXPECT_TRUE(quellio.waitForClip("restored from the chosen file")) << quellio.errors();

    quellio.process().signal(SIGTERM);
    EXPECT_EQ(quellio.waitForExit(), 0) << quellio.errors();
}

// Covers the way from a second launch, which only passes the file on and exits, to the unlock
// sheet in the first one, and what a failed attempt leaves behind.
TEST(DesktopSettings, AnEncryptedBackupHandedToASecondLaunchIsRefusedWithAWrongPassphraseAndRestoredWithTheRightOne) {
    const QuellioHome home;
    const fs::path backup = writeEncryptedBackup(home, "right passphrase");
    RunningQuellio first(home);
    // The first launch has to be up before the second starts, or there would be nobody to hand the
    // backup to.
    ASSERT_TRUE(first.waitUntilCapturing()) << first.errors();

    RunningQuellio second(home, {backup.string()});
    EXPECT_EQ(second.waitForExit(), 0) << second.errors();
    ASSERT_TRUE(waitUntil([&] { return logged(first, "Settings window shown tab=Backup"); })) << first.errors();
    ASSERT_TRUE(waitUntil([] { return focusedWindowRole() == "sheet"; }));

    userInput::type("wrong passphrase");
    userInput::press("Return");
    ASSERT_TRUE(waitUntil([&] { return logged(first, "Encrypted backup import failed: Incorrect passphrase"); }))
        << first.errors();
    // After the failure is logged, the history must still be without the clip: a wrong passphrase
    // imports nothing.
    EXPECT_TRUE(std::ranges::none_of(
        first.clips(), [](const StoredClip& clip) { return clip.plainText == "restored from the backup"; }));

    // The sheet stays, with an empty field that has the keyboard.
    userInput::type("right passphrase");
    userInput::press("Return");
    EXPECT_TRUE(first.waitForClip("restored from the backup")) << first.errors();
    EXPECT_TRUE(waitUntil([&] { return logged(first, "Imported an encrypted backup"); }));

    first.process().signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0) << first.errors();
}

// Hides a line break and a copy of the success message in a file name inside the backup. The
// failure message quotes that name, and the break must come out escaped so that the copy stays
// within the line.
TEST(DesktopSettings, AHostileBackupCannotWriteALogLineOfItsOwn) {
    const QuellioHome home;
    const std::string forged = "quellio [backup] Imported an encrypted backup";
    const fs::path backup = writeEncryptedBackup(home, "passphrase", [&](nlohmann::json& document) {
        // The backup holds a single clip, so the first item is the text clip, which is turned into
        // an image here to give it a file name.
        nlohmann::json& item = document["items"][0];
        item["kind"] = "image";
        item["imageFilename"] = "photo.png\n" + forged;
    });
    RunningQuellio first(home);
    ASSERT_TRUE(first.waitUntilCapturing()) << first.errors();
    RunningQuellio second(home, {backup.string()});
    EXPECT_EQ(second.waitForExit(), 0) << second.errors();
    ASSERT_TRUE(waitUntil([] { return focusedWindowRole() == "sheet"; })) << first.errors();

    userInput::type("passphrase");
    userInput::press("Return");
    ASSERT_TRUE(waitUntil([&] { return logged(first, "Encrypted backup import failed: "); })) << first.errors();
    // Here the log must contain a backslash and the letter n, two characters, while the next check
    // looks for a real line break before the forged text.
    EXPECT_TRUE(logged(first, "photo.png\\n" + forged)) << first.errors();
    EXPECT_FALSE(logged(first, "\n" + forged)) << first.errors();

    first.process().signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0) << first.errors();
}

TEST(DesktopSettings, AnUnlockSheetHandedOverWhileATallerTabShowsStandsInsideTheWindowOnItsBackupTab) {
    const QuellioHome home;
    const fs::path backup = writeEncryptedBackup(home, "passphrase");
    RunningQuellio first(home);
    ASSERT_TRUE(first.waitUntilCapturing()) << first.errors();
    userInput::press("super+shift+v");
    ASSERT_TRUE(waitUntil([] { return shownWindow("panel").has_value(); })) << first.errors();
    userInput::press("ctrl+comma");
    ASSERT_TRUE(waitUntil([] { return settledWindowRole() == "settings"; })) << first.errors();
    // The frame of the tab shown first is kept, to compare the height and the top edge after the
    // switch to the Backup tab.
    const QRect general = shownWindow("settings").value();

    RunningQuellio second(home, {backup.string()});
    EXPECT_EQ(second.waitForExit(), 0) << second.errors();
    ASSERT_TRUE(waitUntil([] { return focusedWindowRole() == "sheet"; })) << first.errors();
    // The window shrinks to the Backup tab at its bottom, and the sheet stands inside what is left of it.
    std::optional<QRect> settings, sheet;
    // Both frames are read in the same round, since the window may still be shrinking while the
    // sheet appears. They live outside the lambda so that the message and the checks below see the
    // last ones read.
    EXPECT_TRUE(waitUntil([&] {
        settings = shownWindow("settings");
        sheet = shownWindow("sheet");
        return settings && sheet && settings->height() < general.height() && settings->contains(*sheet);
    })) << "settings "
        << describe(settings) << ", sheet " << describe(sheet);
    EXPECT_EQ(settings->top(), general.top());
    // Centres are whole pixels, so one pixel of difference is allowed: a sheet 301 wide in a
    // window 400 wide would need 49.5 on either side.
    EXPECT_NEAR(sheet->center().x(), settings->center().x(), 1);

    first.process().signal(SIGTERM);
    EXPECT_EQ(first.waitForExit(), 0) << first.errors();
}

}  // namespace
}  // namespace quellio
