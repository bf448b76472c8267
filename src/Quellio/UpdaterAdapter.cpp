/*
 * Turns the feed address fixed at build time into an updater platform for the current build
 * number, or into nullopt when a check of the process or the address fails.
 */
#include "Quellio/UpdaterAdapter.h"

#include <QUrl>

#include "TovrelPlatform/Bundle/MainBundle.h"
#include "TovrelServices/Model/AppVersionInfo.h"
#include "TovrelUI/Updates/FeedUpdater.h"

namespace quellio::UpdaterAdapter {

std::optional<UpdaterPlatform> platformForThisProcess() {
    const QUrl feed(QString::fromUtf8(QUELLIO_UPDATE_FEED));
    if (!MainBundle::isApplicationBundle() || feed.isEmpty() || !feed.isValid()) return std::nullopt;
    return FeedUpdater::platform(feed, AppVersionInfo::current().buildNumber);
}

}  // namespace quellio::UpdaterAdapter
