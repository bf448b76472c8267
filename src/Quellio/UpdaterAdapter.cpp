#include "Quellio/UpdaterAdapter.h"

#include <memory>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "TovrelPlatform/Bundle/MainBundle.h"
#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppVersionInfo.h"
#include "TovrelServices/Updates/UpdateFeed.h"
#include "TovrelUI/Kit/Controls/Alert.h"

namespace quellio::UpdaterAdapter {
namespace {

constexpr std::chrono::hours kCheckInterval{24};

/// Checks the feed on request and once a day while automatic checks are on. A found update is left to the status
/// item's reminder when the application offers one; otherwise, and for every check that the person asked for, an alert
/// tells the outcome.
class FeedUpdater {
public:
    FeedUpdater(QUrl feed, UpdateReminderEvents events)
        : feed_(std::move(feed), AppVersionInfo::current().buildNumber), events_(std::move(events)) {
        timer_.setInterval(kCheckInterval);
        QObject::connect(&timer_, &QTimer::timeout, [this] { check(false); });
    }

    void setAutomaticChecks(bool isOn) {
        if (isOn == timer_.isActive()) return;
        if (!isOn) return timer_.stop();
        timer_.start();
        check(false);
    }

    void check(bool isAskedFor) {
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

private:
    void announce(const AppcastItem& update, bool isAskedFor) {
        const bool reminds = !isAskedFor && events_.appShowsReminder && events_.appShowsReminder(false);
        if (events_.updateWillBeShown) events_.updateWillBeShown(!reminds);
        if (reminds) return;
        const QUrl page = update.page;
        present({.severity = AlertSeverity::informational,
                 .title = toQt("Quellio " + update.displayVersion + " is available"),
                 .message = toQt("You have " + AppVersionInfo::current().displayString() + "."),
                 .buttons = {{"Open Download Page"}, {"Later", AlertButton::Role::cancel}}},
                [page](int answer) {
                    if (answer == 0) workspace::openUrl(page.toString().toStdString());
                });
    }

    void present(const Alert& alert, std::function<void(int)> onAnswer = {}) {
        if (shown_) shown_->close();
        shown_ = alert.present(nullptr, [this, onAnswer = std::move(onAnswer)](std::optional<int> answer) {
            if (onAnswer && answer) onAnswer(*answer);
            if (events_.updateNeedsNoReminder) events_.updateNeedsNoReminder();
        });
    }

    UpdateFeed feed_;
    UpdateReminderEvents events_;
    QTimer timer_;
    QPointer<QWidget> shown_;
};

}  // namespace

std::optional<UpdaterPlatform> platformForThisProcess() {
    const QUrl feed(QString::fromUtf8(QUELLIO_UPDATE_FEED));
    if (!MainBundle::isApplicationBundle() || feed.isEmpty() || !feed.isValid()) return std::nullopt;

    auto updater = std::make_shared<std::unique_ptr<FeedUpdater>>();
    return UpdaterPlatform{
        .start =
            [updater, feed](UpdateReminderEvents events) {
                if (!*updater) *updater = std::make_unique<FeedUpdater>(feed, std::move(events));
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

}  // namespace quellio::UpdaterAdapter
