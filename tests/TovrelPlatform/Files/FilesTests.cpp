#include <gmock/gmock.h>

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTimer>

#include "Support/EventLoop.h"
#include "Support/MessageBus.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelPlatform/Files/UserFolders.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

TEST(UserDefaults, SurviveARestartInAPrivateFile) {
    const fs::path file = UserDefaults::standardFile();
    UserDefaults written(file);
    written.setString("settings", "{\"name\":\"Grüße\"}");
    written.setStringList("features", {"copy", "paste"});
    written.setBoolean("done", true);
    written.setBoolean("removed", true);
    // The key is set first, so its absence from the second object shows that a removal reaches the
    // disk too.
    written.remove("removed");

    const UserDefaults read(file);
    EXPECT_FALSE(read.wasUnreadable());
    EXPECT_EQ(read.string("settings"), "{\"name\":\"Grüße\"}");
    EXPECT_EQ(read.stringList("features"), (std::vector<std::string>{"copy", "paste"}));
    EXPECT_TRUE(read.boolean("done"));
    EXPECT_FALSE(read.contains("removed"));
    // A value is not converted: "done" holds a boolean, so asking for it as a string gives nothing
    // rather than "true".
    EXPECT_EQ(read.string("done"), std::nullopt);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(UserDefaults, SetAnUnreadableFileAsideInsteadOfOverwritingIt) {
    // Three ways to be unreadable: no content at all, JSON that breaks off, and valid JSON whose
    // top level is a list instead of an object.
    for (const char* damaged : {"", "{\"a\":", "[]"}) {
        const TemporaryFolder folder;
        UserDefaults defaults(writeFile(folder / "defaults.json", damaged));
        EXPECT_TRUE(defaults.wasUnreadable()) << damaged;
        defaults.setBoolean("a", true);
        // The second change matters: if it set the file aside again, the copy would then hold
        // {"a":true} and the damaged text would be lost.
        defaults.setBoolean("b", true);
        EXPECT_EQ(readFile(folder / "defaults.json.unreadable"), damaged);
        EXPECT_TRUE(UserDefaults(folder / "defaults.json").boolean("a"));
    }

    // One that has gone before the first change leaves nothing to set aside, and the change is written.
    const TemporaryFolder folder;
    UserDefaults defaults(writeFile(folder / "defaults.json", "{\"a\":"));
    fs::remove(folder / "defaults.json");
    defaults.setBoolean("a", true);
    EXPECT_EQ(defaults.unsavedReason(), std::nullopt);
    EXPECT_TRUE(UserDefaults(folder / "defaults.json").boolean("a"));
}

TEST(UserDefaults, WriteThroughALinkAndCatchUpAfterAFailedWrite) {
    const TemporaryFolder folder;
    // The defaults path is a link to a file in another folder. A save that replaced the link
    // itself would leave mine.json at "{}", and the read through the real path would find no "a".
    fs::create_symlink(writeFile(folder / "dotfiles/mine.json", "{}"), folder / "defaults.json");
    UserDefaults(folder / "defaults.json").setBoolean("a", true);
    EXPECT_TRUE(UserDefaults(folder / "dotfiles/mine.json").boolean("a"));

    // The object is made while nothing stands at "blocked". The plain file is put there
    // afterwards, so the trouble first shows when a change is saved.
    UserDefaults blocked(folder / "blocked/defaults.json");
    writeFile(folder / "blocked", "a file in the folder's place");
    blocked.setBoolean("a", true);
    // A failed save keeps the value in memory and gives its reason through unsavedReason().
    EXPECT_TRUE(blocked.boolean("a"));
    EXPECT_EQ(blocked.unsavedReason(), "a file stands where a folder belongs");
    fs::remove(folder / "blocked");
    // This sets the value that memory already holds. It must still be written, so a shortcut that
    // skips unchanged values would have to take the earlier failure into account.
    blocked.setBoolean("a", true);
    EXPECT_EQ(blocked.unsavedReason(), std::nullopt);
    EXPECT_TRUE(UserDefaults(folder / "blocked/defaults.json").boolean("a"));
}

TEST(UserFolders, ResolveLinksAndShunARuntimeFolderThatOthersCanEnter) {
    const TemporaryFolder folder;
    fs::create_directory(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "link");
    // The folder part is resolved through the link while the last name is kept, although no
    // backup.json exists.
    EXPECT_EQ(userFolders::resolvingFolder(folder / "link/backup.json"), folder / "real/backup.json");

    const fs::path runtime = userFolders::temporary();
    // The test needs XDG_RUNTIME_DIR to be set, since the null pointer that getenv gives otherwise
    // cannot be compared as a path.
    EXPECT_EQ(runtime, std::getenv("XDG_RUNTIME_DIR"));
    // Mode 0777 lets other users in, so the next call has to fall back to a folder below the
    // cache.
    fs::permissions(runtime, fs::perms::all);
    EXPECT_EQ(userFolders::temporary(), userFolders::cache() / "Quellio");
    // Later tests in this process use the same runtime folder, so its mode is put back. The check
    // above is an EXPECT, which lets this line run even when it fails.
    fs::permissions(runtime, fs::perms::owner_all);
}

TEST(Workspace, WhatTheOpenerSaysReachesTheLogAsOursAndAFailedOpenerIsTold) {
    const TemporaryFolder tools;
    // The script uses nothing but shell built-ins, because PATH will hold this one folder. It
    // writes an empty line and a message to stderr, then a line without an end to stdout that
    // imitates the program's own log and carries an escape character.
    const fs::path opener = writeFile(tools / "xdg-open",
                                      "#!/bin/sh\n"
                                      "echo >&2\n"
                                      "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                      "printf 'quellio [backup] forged\\033[0m'\n"
                                      "exit 3\n");
    fs::permissions(opener, fs::perms::owner_all);
    ChildProcess client({builtProgram("peer-DesktopClient"), "open", "/a file.txt"},
                        {.environment = {{"PATH", tools.path()}}});
    // The opener's status 3 does not become the client's own, which stays 0. The closing log line
    // may come later than that exit, hence the polling below.
    EXPECT_EQ(client.wait(), 0);
    const std::string said =
        "quellio [files] xdg-open: xdg-open: no method available for opening "
        "'file:///a%20file.txt'\n";
    EXPECT_TRUE(waitUntil([&] { return client.errors().find("ended with status 3") != std::string::npos; }))
        << client.errors();
    EXPECT_THAT(client.errors(), testing::HasSubstr(said));
    // The imitation keeps the opener's prefix in front of it, the escape character is spelled out
    // as the four characters \x1b, and the missing line end is added.
    EXPECT_THAT(client.errors(), testing::HasSubstr("quellio [files] xdg-open: quellio [backup] forged\\x1b[0m\n"))
        << "a line of the opener's is never one of ours";
    EXPECT_THAT(client.errors(), testing::HasSubstr("quellio [files] xdg-open: ended with status 3\n"));
    EXPECT_THAT(client.errors(), testing::Not(testing::HasSubstr("xdg-open: \n"))) << "an empty line is left out";
}

TEST(Workspace, RevealsInTheFileManagerOrElseOpensTheFolder) {
    const TemporaryFolder tools;
    // The script logs how many arguments it got and the first of them, in a file beside itself. A
    // count of 1 shows that the path was not split at its space.
    const fs::path opener = writeFile(tools / "xdg-open", "#!/bin/sh\necho \"$#: $1\" > \"$0.log\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    MessageBus bus;
    // The default name holds a space, a semicolon and a command substitution, which would come out
    // changed if a shell ever interpreted it.
    const auto reveal = [&](const std::string& busAddress, const std::string& file = "/my files;/$(a).txt") {
        return ChildProcess({builtProgram("peer-DesktopClient"), "reveal", file},
                            {.environment = {{"DBUS_SESSION_BUS_ADDRESS", busAddress}, {"PATH", tools.path()}}});
    };
    // Both rounds must fall back to opening the containing folder: the first has no bus to connect
    // to, the second a bus on which no file manager is registered.
    for (const std::string& busAddress : {std::string("disabled:"), bus.address()}) {
        const ChildProcess client = reveal(busAddress);
        EXPECT_TRUE(waitUntil([&] { return readFile(tools / "xdg-open.log") == "1: file:///my%20files;\n"; }));
        // Without this the second round could pass on the log that the first one left.
        fs::remove(tools / "xdg-open.log");
    }

    QStringList shown;
    bus.serve("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", [&](const QDBusMessage& call) {
        // The signature "ass" is a list of URIs followed by one string. A call of another shape is
        // answered but not recorded, so the wait below would run out.
        if (call.member() == "ShowItems" && call.signature() == "ass") shown = call.arguments()[0].toStringList();
        return QVariantList();
    });
    const ChildProcess client = reveal(bus.address());
    EXPECT_TRUE(waitUntil([&] { return shown == QStringList{"file:///my%20files;/$(a).txt"}; }));
    // The byte E9 alone is not valid UTF-8. It must reach the URI as %E9, which a detour through
    // decoded text would not preserve.
    const ChildProcess latin1 = reveal(bus.address(), "/caf\xE9/a.txt");
    EXPECT_TRUE(waitUntil([&] { return shown == QStringList{"file:///caf%E9/a.txt"}; })) << "a name that is no UTF-8";
}

TEST(FileChooser, AsksThePortalOfTheSessionWhereThereIsOneTakesOnlyItsAnswerAndElseSaysSo) {
    MessageBus bus;
    const auto choose = [&](const std::string& kind) {
        return ChildProcess({builtProgram("peer-DesktopClient"), "choose-file", kind},
                            {.environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}});
    };
    {
        const ChildProcess client = choose("open");
        EXPECT_TRUE(waitUntil([&] { return client.output() == "unavailable\n"; })) << client.errors();
    }

    std::vector<QDBusMessage> calls;
    // One answer for each expected call, in order: code 0 with a file for the open, then code 1
    // for the cancelled save. A third call would make at() throw.
    std::vector<QVariantList> answers = {
        {0u, QVariantMap{{"uris", QStringList{"file:///home/caf%E9/My%20Backup.json"}}}},
        {1u, QVariantMap{}},
    };
    bus.serve("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", [&](const QDBusMessage& call) {
        calls.push_back(call);
        const QVariantMap options = qdbus_cast<QVariantMap>(call.arguments().value(2));
        // The portal builds the request path from the caller's bus name and its token, so a client
        // can listen before it calls. A caller :1.42 with token t gets a path ending in
        // request/1_42/t.
        const QString handle = "/org/freedesktop/portal/desktop/request/" + call.service().mid(1).replace('.', '_') +
                               "/" + options.value("handle_token").toString();
        QVariantList answer = answers.at(calls.size() - 1);
        // Another client of the bus answers first, in the portal's place.
        QDBusMessage forged = QDBusMessage::createSignal(handle, "org.freedesktop.portal.Request", "Response");
        forged.setArguments({0u, QVariantMap{{"uris", QStringList{"file:///forged.json"}}}});
        // This signal matches in path, interface and name, and differs in its sender. A client
        // that did not compare senders would print /forged.json.
        QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "forger").send(forged);
        // The answer comes once the person has chosen, after the reply.
        QTimer::singleShot(100, [&bus, handle, answer] {
            bus.sendSignal(handle, "org.freedesktop.portal.Request", "Response", answer);
        });
        return QVariantList{QVariant::fromValue(QDBusObjectPath(handle))};
    });
    {
        const ChildProcess client = choose("open");
        EXPECT_TRUE(waitUntil([&] { return client.output() == "chosen /home/caf\xE9/My Backup.json\n"; }))
            << client.output() << client.errors();
    }
    // The first client found no portal and so added no call. The assertion also guards the
    // indexing below.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interface(), "org.freedesktop.portal.FileChooser");
    EXPECT_EQ(calls[0].member(), "OpenFile");
    EXPECT_EQ(calls[0].signature(), "ssa{sv}");
    EXPECT_EQ(calls[0].arguments().value(1).toString(), "Import Backup");
    const QVariantMap options = qdbus_cast<QVariantMap>(calls[0].arguments().value(2));
    EXPECT_TRUE(options.contains("filters"));
    EXPECT_FALSE(options.contains("current_name")) << "an open proposes no name";

    const ChildProcess cancelled = choose("save");
    EXPECT_TRUE(waitUntil([&] { return cancelled.output() == "cancelled\n"; })) << cancelled.errors();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].member(), "SaveFile");
    EXPECT_EQ(qdbus_cast<QVariantMap>(calls[1].arguments().value(2)).value("current_name").toString(),
              "Quellio-Backup.json");
}

}  // namespace
}  // namespace quellio
