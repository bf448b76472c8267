/*
 * Runs the real feed updater behind UpdateChecks against a small HTTP server inside the test
 * process. A test sets the feed's text, starts a check through UpdateChecks, and waits while the
 * event loop carries the request, the answer and the alert. The outcome is read from the alert's
 * accessible texts, from the reminder, or from the address that was opened. Alerts are looked for
 * among all windows of the application, so each one has to be dismissed before the next check or
 * test begins.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QDialog>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "Support/Core/Wait.h"
#include "Support/OpenedUrls.h"
#include "TovrelUI/Updates/FeedUpdater.h"
#include "TovrelUI/Updates/UpdateChecks.h"

namespace quellio {
namespace {

/// An appcast over plain HTTP on the loopback address, which the feed accepts only there. It answers each request with
/// the current text and counts them.
class FeedServer {
public:
    FeedServer() {
        // No port is given, so the system picks a free one; the address can be built only after
        // this call.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl address() const { return QUrl(QString("http://127.0.0.1:%1/appcast.xml").arg(server_.serverPort())); }
    int requests() const { return requests_; }

    QByteArray feed;

private:
    void answer(QTcpSocket& socket) {
        // A request may arrive in pieces, so they are gathered until the blank line that ends the
        // headers. All connections share this one buffer, which works as long as requests come one
        // after another.
        request_ += socket.readAll();
        if (!request_.contains("\r\n\r\n")) return;
        request_.clear();
        ++requests_;
        // The feed is read at this moment, so a test may change it between two checks.
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nConnection: close\r\nContent-Length: " +
                     QByteArray::number(feed.size()) + "\r\n\r\n" + feed);
        // Qt sends what is still waiting to be written before it closes the connection.
        socket.disconnectFromHost();
    }

    QTcpServer server_;
    QByteArray request_;
    int requests_ = 0;
};

// Builds a feed with two releases, the older one first, so taking the first item would be wrong.
// The old release gives its version as an element and the new one as attributes of its enclosure,
// so both forms have to be read. For "6" the newest release is version 6, shown as "6.0".
QByteArray appcast(const char* version) {
    return QByteArray(R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:q="https://quellio.invalid/appcast"><channel><title>Quellio</title>
<item><title>Old</title><q:version>1</q:version><link>https://quellio.invalid/1</link></item>
<item><title>New</title><link>https://quellio.invalid/)") +
           version + "</link><enclosure q:version=\"" + version + "\" q:shortVersionString=\"" + version +
           ".0\"/></item></channel></rss>";
}

/// The alert that the updater shows now, if any.
QDialog* shownAlert() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->windowRole() == "alert") return dialog;
    }
    return nullptr;
}

/// Waits for the alert, and answers its texts.
std::pair<std::string, std::string> waitForAlert() {
    // On a timeout the texts are empty, so the caller's comparison fails and no missing alert is
    // dereferenced.
    if (!waitUntil([] { return shownAlert() != nullptr; })) return {};
    return {shownAlert()->accessibleName().toStdString(), shownAlert()->accessibleDescription().toStdString()};
}

class FeedUpdaterTest : public testing::Test {
protected:
    FeedUpdaterTest() {
        checks.canShowReminder = [] { return true; };
        checks.reminderDidChange = [this] { ++reminderChanges; };
    }
    ~FeedUpdaterTest() override {
        // An alert left open would be found by the next test and taken for its own.
        if (QDialog* alert = shownAlert()) alert->reject();
    }

    FeedServer server;
    // The installed version is "5", so a feed with "6" has an update and one with "5" has none.
    // The server has to be declared before this member, which asks it for its address.
    UpdateChecks checks{FeedUpdater::platform(server.address(), "5")};
    int reminderChanges = 0;
};

TEST_F(FeedUpdaterTest, AskNothingUntilThePersonWantsChecks) {
    server.feed = appcast("6");
    checks.appDidLaunch(false);
    checks.settingsDidChange(false);
    // Here success means that the wait runs out, so it is kept short.
    EXPECT_FALSE(waitUntil([&] { return server.requests() > 0; }, 0.5));
    EXPECT_FALSE(checks.showsUpdateReminder());
}

TEST_F(FeedUpdaterTest, ABackgroundUpdateRaisesTheReminderAndAskingClearsIt) {
    server.feed = appcast("6");
    checks.appDidLaunch(true);
    ASSERT_TRUE(waitUntil([&] { return checks.showsUpdateReminder(); }));
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(shownAlert(), nullptr);  // the status item reminds, not a window

    // Set up before the check, so that it is in place when the alert opens the release's page.
    const OpenedUrls opened;
    checks.checkNow();
    const auto [title, message] = waitForAlert();
    EXPECT_EQ(title, "Quellio 6.0 is available");
    EXPECT_EQ(message, "You have Version 1.0.0 (Build 1).");
    EXPECT_FALSE(checks.showsUpdateReminder());
    ASSERT_NE(shownAlert(), nullptr);
    // Return presses the alert's default button, which leads to the page of the newest release and
    // not of the old one.
    QTest::keyClick(shownAlert(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !opened.urls().empty(); }));
    EXPECT_THAT(opened.urls(), testing::ElementsAre("https://quellio.invalid/6"));
    // One change for raising the reminder and one for clearing it.
    EXPECT_EQ(reminderChanges, 2);
}

TEST_F(FeedUpdaterTest, ACheckThatWasAskedForAlwaysTellsItsOutcome) {
    checks.appDidLaunch(false);
    const struct {
        QByteArray feed;
        const char* title;
        const char* message;
    } cases[] = {
        {appcast("5"), "Quellio is up to date", "Version 1.0.0 (Build 1) is the newest version."},
        {"<rss><channel><item><title>cut short", "Quellio could not check for updates",
         "The update feed is malformed. Premature end of document."},
        {appcast("6").replace("https://quellio.invalid/6", "http://quellio.invalid/6"),
         "Quellio could not check for updates", "The update feed is malformed. The newest release has no https page."},
        {"<html><body>Not found</body></html>", "Quellio could not check for updates",
         "The update feed is malformed. It is not an appcast."},
    };
    for (const auto& each : cases) {
        server.feed = each.feed;
        checks.checkNow();
        const auto [title, message] = waitForAlert();
        EXPECT_EQ(title, each.title) << each.feed.toStdString();
        EXPECT_EQ(message, each.message);
        if (shownAlert()) shownAlert()->reject();
        // The old alert must be gone before the next round, or waitForAlert would return its texts
        // at once.
        ASSERT_TRUE(waitUntil([] { return shownAlert() == nullptr; }));
    }
    EXPECT_FALSE(checks.showsUpdateReminder());
    // Checks that the person asked for answer in a window and never touch the reminder, not even
    // when they find an update or fail.
    EXPECT_EQ(reminderChanges, 0);
}

TEST(FeedUpdater, AFeedElsewhereThanHereIsReadOnlyOverHTTPS) {
    UpdateChecks checks(FeedUpdater::platform(QUrl("http://quellio.invalid/appcast.xml"), "5"));
    checks.appDidLaunch(false);
    checks.checkNow();
    const auto [title, message] = waitForAlert();
    EXPECT_EQ(title, "Quellio could not check for updates");
    // The message names the address and not the network, so the feed is refused for its scheme.
    // Plain http is accepted for the loopback address that the other tests use.
    EXPECT_EQ(message, "The update feed has no https address.");
    if (QDialog* alert = shownAlert()) alert->reject();
}

}  // namespace
}  // namespace quellio
