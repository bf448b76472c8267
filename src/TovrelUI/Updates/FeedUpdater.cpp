/*
 * Looks for a newer build in an appcast feed, on request and once a day while automatic checks are
 * on, and tells the user in an alert. platform() wraps an updater in callbacks that create it on
 * start. Both the timer and the callbacks lead to check(), whose flag says whether the user asked:
 * an automatic check stays silent unless it finds an update. Reminder events tell the app when an
 * update is about to be shown and when no reminder is needed any more.
 */
#include "TovrelUI/Updates/FeedUpdater.h"

#include <QWidget>

#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppVersionInfo.h"
#include "TovrelUI/Kit/Controls/Alert.h"

namespace quellio {
namespace {

constexpr std::chrono::hours kCheckInterval{24};

}  // namespace

UpdaterPlatform FeedUpdater::platform(QUrl feed, std::string currentBuild) {
    // The three callbacks share this holder, which is empty until start runs. Before that the
    // other two do nothing, and a second start keeps the first updater and its events.
    auto updater = std::make_shared<std::unique_ptr<FeedUpdater>>();
    return UpdaterPlatform{
        .start =
            [updater, feed = std::move(feed), build = std::move(currentBuild)](UpdateReminderEvents events) {
                if (!*updater) *updater = std::make_unique<FeedUpdater>(feed, build, std::move(events));
            },
        .setAutomaticChecks =
            [updater](bool isOn) {
                if (*updater) (*updater)->setAutomaticChecks(isOn);
            },
        .checkNow =
            [updater] {
                if (*updater) (*updater)->check(true);
            },
    };
}

FeedUpdater::FeedUpdater(QUrl feed, std::string currentBuild, UpdateReminderEvents events)
    : feed_(std::move(feed), std::move(currentBuild)), events_(std::move(events)) {
    timer_.setInterval(kCheckInterval);
    QObject::connect(&timer_, &QTimer::timeout, [this] { check(false); });
}

void FeedUpdater::setAutomaticChecks(bool isOn) {
    // Turning on what is already on neither restarts the 24 hours nor causes another check.
    if (isOn == timer_.isActive()) return;
    if (!isOn) return timer_.stop();
    timer_.start();
    // The timer first fires after a whole interval, so the first check is made here.
    check(false);
}

void FeedUpdater::check(bool isAskedFor) {
    feed_.check([this, isAskedFor](const UpdateCheckResult& result) {
        if (const auto* update = std::get_if<AppcastItem>(&result)) return announce(*update, isAskedFor);
        if (!isAskedFor) return;
        if (const auto* failure = std::get_if<UpdateCheckFailure>(&result)) {
            present({.severity = AlertSeverity::warning,
                     .title = "Quellio could not check for updates",
                     .message = toQt(failure->reason)});
        } else {
            present({.severity = AlertSeverity::informational,
                     .title = "Quellio is up to date",
                     .message = toQt(AppVersionInfo::current().displayString() + " is the newest version.")});
        }
    });
}

void FeedUpdater::announce(const AppcastItem& update, bool isAskedFor) {
    // The app is offered the reminder only for an automatic check; one that the user asked for
    // leads to the alert.
    const bool reminds = !isAskedFor && events_.appShowsReminder && events_.appShowsReminder(false);
    // Receives true when the alert follows and false when the app reminds instead.
    if (events_.updateWillBeShown) events_.updateWillBeShown(!reminds);
    if (reminds) return;
    // Copied because the answer may come after the check's result is gone.
    const QUrl page = update.page;
    present({.severity = AlertSeverity::informational,
             .title = toQt("Quellio " + update.displayVersion + " is available"),
             .message = toQt("You have " + AppVersionInfo::current().displayString() + "."),
             .buttons = {{"Open Download Page"}, {"Later", AlertButton::Role::cancel}}},
            [page](int answer) {
                // Answer 0 is the first button, so the download button must stay first in the
                // list.
                if (answer == 0) workspace::openUrl(page.toString().toStdString());
            });
}

void FeedUpdater::present(const Alert& alert, std::function<void(int)> onAnswer) {
    // One alert at a time: a new result closes the one before it.
    if (shown_) shown_->close();
    shown_ = alert.present(nullptr, [this, onAnswer = std::move(onAnswer)](std::optional<int> answer) {
        // Without an answer onAnswer is skipped, but the reminder is still called off.
        if (onAnswer && answer) onAnswer(*answer);
        if (events_.updateNeedsNoReminder) events_.updateNeedsNoReminder();
    });
}

}  // namespace quellio
