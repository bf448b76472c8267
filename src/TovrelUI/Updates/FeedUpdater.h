#pragma once

#include <memory>
#include <string>

#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "TovrelServices/Updates/UpdateFeed.h"
#include "TovrelUI/Updates/UpdaterPlatform.h"

class QWidget;

namespace quellio {

struct Alert;

/// The updater of this build. It reads the appcast of the update feed when asked and once a day while automatic checks
/// are on, and says what it found; it downloads and runs nothing. A found update is left to the status item's reminder
/// when the application offers one; otherwise, and for every check that the person asked for, an alert tells the
/// outcome. Main thread only.
class FeedUpdater {
public:
    /// Creates the updater when it is started, and never before.
    static UpdaterPlatform platform(QUrl feed, std::string currentBuild);

    FeedUpdater(QUrl feed, std::string currentBuild, UpdateReminderEvents events);
    FeedUpdater(const FeedUpdater&) = delete;
    FeedUpdater& operator=(const FeedUpdater&) = delete;

    void setAutomaticChecks(bool isOn);
    void check(bool isAskedFor);

private:
    void announce(const AppcastItem& update, bool isAskedFor);
    void present(const Alert& alert, std::function<void(int)> onAnswer = {});

    UpdateFeed feed_;
    UpdateReminderEvents events_;
    QTimer timer_;
    QPointer<QWidget> shown_;
};

}  // namespace quellio
