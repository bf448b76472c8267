/*
 * Checks how the program settles into a desktop session, mostly through a small client that runs
 * as a process of its own and prints what it found. The session tests change its environment or
 * give it a bare X server, then compare its report or send it signals. The others cover passing a
 * launch on to the instance that holds the same store, through a socket within that store, and the
 * autostart entry, which they write, switch off and remove.
 */
#include <gmock/gmock.h>

#include <csignal>

#include <QLocalSocket>

#include "Support/EditorWindow.h"
#include "Support/EventLoop.h"
#include "Support/MessageBus.h"
#include "Support/XServer.h"
#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelPlatform/Freedesktop/DesktopEntry.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Session/LoginItem.h"
#include "TovrelPlatform/Session/SingleInstance.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

const std::string kClient = builtProgram("peer-DesktopClient");

/// What the client found; it runs on afterwards.
std::string reportOf(const ChildProcess& client) {
    // This word begins the last line of the report, so the lines before it are complete once it
    // appears.
    EXPECT_TRUE(waitUntil([&] { return client.output().find("typed") != std::string::npos; })) << client.errors();
    return client.output();
}

TEST(DesktopSession, SaysSoWhenThereIsNoDisplay) {
    // An empty optional takes the variable out of the client's environment.
    const CommandResult result = runCommand({kClient}, {.environment = {{"DISPLAY", std::nullopt}}});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, HasSubstr("needs an X11 display"));
}

TEST(DesktopSession, PressesNoKeysWithoutXTestOrUnderWayland) {
    // A private server without the extension that sends false key events; the client must report
    // that it typed nothing.
    const XServer bare({.hasWindowManager = false, .arguments = {"-extension", "XTEST"}});
    const ChildProcess withoutXTest({kClient}, {.environment = {{"DISPLAY", bare.display()}}});
    EXPECT_EQ(reportOf(withoutXTest), "front none\ndark 0\ntyped 0\n");

    // The usual display could take the key here, so the session type alone has to hold the client
    // back.
    const ChildProcess underWayland({kClient}, {.environment = {{"XDG_SESSION_TYPE", "wayland"}}});
    EXPECT_THAT(reportOf(underWayland), HasSubstr("typed 0"));
}

TEST(DesktopSession, GoesByTheInputFocusWithoutAWindowManager) {
    const XServer bare({.hasWindowManager = false});
    // Copied into a string, because `setenv` may invalidate what `getenv` points to.
    const std::string usualDisplay = std::getenv("DISPLAY");
    // The editor and the client both have to start between the two calls of `setenv`, to end up on
    // the bare server; afterwards this process is back on its usual display.
    setenv("DISPLAY", bare.display().c_str(), 1);
    const EditorWindow editor("Notes");
    const ChildProcess client({kClient});
    setenv("DISPLAY", usualDisplay.c_str(), 1);

    EXPECT_EQ(reportOf(client), "front Notes\ndark 0\ntyped 1\n");
    EXPECT_EQ(editor.waitForText("v"), "v");
}

TEST(SessionEvents, EachTerminationSignalEndsTheEventLoopInOrder) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ChildProcess client({kClient});
        // The client has to be up before the signal comes, or the signal could end it in the midst
        // of starting.
        reportOf(client);
        client.signal(signal);
        // A process killed by a signal would not end with status 0, so this shows an orderly end.
        EXPECT_EQ(client.wait(), 0) << signal;
    }
}

TEST(SessionEvents, ReportsWakingButNotFallingAsleep) {
    MessageBus bus;
    bus.serve("org.freedesktop.login1", "/org/freedesktop/login1");
    ChildProcess client({kClient}, {.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", bus.address()}}});
    const std::string report = reportOf(client);
    // The signal is sent with true before sleep and with false after it.
    for (const bool isGoingToSleep : {true, false}) {
        bus.sendSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                       {isGoingToSleep});
    }
    ASSERT_TRUE(waitUntil([&] { return client.output() != report; }));
    // The client ends before its output is compared, so a second line, for falling asleep, would
    // be seen as well.
    client.signal(SIGTERM);
    client.wait();
    EXPECT_EQ(client.output(), report + "woke\n");
}

TEST(SingleInstance, PassesRequestsToTheProgramOnTheSameStoreOnly) {
    const TemporaryFolder folder;
    fs::create_directory(folder / "store");
    fs::create_directory_symlink(folder / "store", folder / "link");
    std::vector<LaunchRequest> requests;
    // Optional, so that the instance can be ended in the middle of the test.
    std::optional<SingleInstance> first;
    first.emplace(folder / "store", [&](const LaunchRequest& request) { requests.push_back(request); });

    EXPECT_EQ(runCommand({kClient, "forward", folder / "store"}).status, 0);
    // The link leads to the same store, so it reaches the same instance. A line break in a path
    // survives, and a relative path is resolved by the sender, whose working folder is the same as
    // ours.
    EXPECT_EQ(runCommand({kClient, "forward", folder / "link/", "/a\nb", "relative"}).status, 0);
    // Nobody holds this store, so the client reports failure and no third request appears below.
    EXPECT_EQ(runCommand({kClient, "forward", folder / "other"}).status, 1);
    EXPECT_THAT(requests, ElementsAre(LaunchRequest{}, LaunchRequest{{"/a\nb", fs::current_path() / "relative"}}));

    first.reset();
    EXPECT_FALSE(SingleInstance::forward(folder / "store", {}));
}

TEST(SingleInstance, ListensBesideTheLockAndClosesAConnectionWithoutARequestItCanRead) {
    const TemporaryFolder folder;
    fs::create_directory(folder / "store");
    std::vector<LaunchRequest> requests;
    std::optional<SingleInstance> first;
    first.emplace(folder / "store", [&](const LaunchRequest& request) { requests.push_back(request); });
    const fs::path socketFile = folder / "store" / "quellio.socket";
    EXPECT_TRUE(fs::is_socket(socketFile));

    // Nothing at all, 3 MiB without an end, and a path that is not absolute. The length of 10 is
    // given because the two zero bytes would otherwise be cut off.
    const QByteArray unreadable[] = {"", QByteArray(3 * 1024 * 1024, 'x'), QByteArray("relative\0\0", 10)};
    for (const QByteArray& bytes : unreadable) {
        QLocalSocket socket;
        socket.connectToServer(toQt(socketFile.native()));
        ASSERT_TRUE(socket.waitForConnected()) << fromQt(socket.errorString());
        socket.write(bytes);
        // The instance has to close the connection by itself, since this side keeps it open.
        EXPECT_TRUE(waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; })) << bytes.size();
        EXPECT_EQ(socket.readAll(), "") << "no answer";
    }
    EXPECT_EQ(runCommand({kClient, "forward", folder / "store", "/a"}).status, 0) << "the next launch is answered";
    EXPECT_TRUE(waitUntil([&] { return !requests.empty(); }));
    EXPECT_THAT(requests, ElementsAre(LaunchRequest{{"/a"}}));

    first.reset();
    // The socket goes with the instance, so a later launch does not find a file that nobody
    // listens on.
    EXPECT_FALSE(fs::exists(socketFile));
}

TEST(LoginItem, FollowsItsAutostartEntry) {
    EXPECT_FALSE(loginItem::isEnabled());
    loginItem::enable();
    EXPECT_TRUE(loginItem::isEnabled());
    const std::string entry = readFile(userFolders::configuration() / "autostart/app.quellio.Quellio.desktop");
    // The entry starts the running program by its real path, which here is the test program.
    EXPECT_THAT(entry, HasSubstr("Exec=\"" + fs::read_symlink("/proc/self/exe").string() + "\"\n"));

    // Either line switches the entry off although its file still exists, so the file alone does
    // not decide.
    for (const char* switchedOff : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
        writeFile(loginItem::file(), entry + switchedOff);
        EXPECT_FALSE(loginItem::isEnabled()) << switchedOff;
    }
    loginItem::disable();
    EXPECT_FALSE(fs::exists(loginItem::file()));

    // `remove` takes a folder only when it is empty. A plain file then stands where the folder
    // should be, so the entry cannot be written, and the failure has to reach the caller.
    fs::remove(loginItem::file().parent_path());
    writeFile(loginItem::file().parent_path(), "a file in the folder's place");
    EXPECT_THROW(loginItem::enable(), std::system_error);
}

TEST(LoginItem, NoPathCanChangeItsCommand) {
    // Quoting and the escapes of the entry's strings add up: a dollar or quote sign gets two
    // backslashes, a backslash becomes four, and a percent sign is doubled. The line break turns
    // into a backslash and an `n`, so `Hidden=true` cannot become a line of its own.
    EXPECT_EQ(DesktopEntry::execValue("/a b/$x\"\\%u\nHidden=true"), R"("/a b/\\$x\\"\\\\%%u\nHidden=true")");
}

}  // namespace
}  // namespace quellio
