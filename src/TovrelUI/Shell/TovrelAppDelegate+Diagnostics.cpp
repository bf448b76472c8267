/*
 * Sets up the store of diagnostic reports and, on an ordinary launch, the usage statistics that
 * its crash reports feed. It reads the model and the defaults without a check, so both must exist
 * first. The statistics are shared with the crash callback through a weak pointer, while the model
 * gets a plain one.
 */
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Diagnostics/SystemVersion.h"
#include "TovrelServices/Diagnostics/MetricKitDiagnosticsStore.h"
#include "TovrelServices/Diagnostics/UsageStatistics.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Shell/TovrelAppDelegate.h"

namespace quellio {

void TovrelAppDelegate::startDiagnosticsAndUsageStatistics(const std::filesystem::path& storeFolder) {
    diagnosticsStore_ =
        std::make_unique<MetricKitDiagnosticsStore>(storeFolder, MetricKitDiagnosticsStore::kDefaultMaxRetainedReports);
    // A smoke test has the store object but does not start it.
    if (arguments_.isSmokeTest) return;

    if (!arguments_.demoStore && !arguments_.seedsDemoStore) {
        usageStatistics_ = std::make_shared<UsageStatistics>(UsageStatistics::Dependencies{
            .isOn = model_->isUsageStatisticsOn(),
            .isFreshInstall = model_->isFreshInstall(),
            .defaults = *defaults_,
            .context =
                [] {
                    const AppVersionInfo version = AppVersionInfo::current();
                    return UsageContext{.appVersion = version.shortVersion,
                                        .appBuild = version.buildNumber,
                                        .osVersion = UsageStatistics::osVersion(SystemVersion::current()),
                                        .testTag = UsageStatistics::testTag(UsageStatistics::processEnvironment())};
                },
            .send = UsageStatistics::liveSender()});
        model_->setUsageStatistics(usageStatistics_.get());
        // The report crosses to the main thread before it reaches the statistics, and the weak
        // pointer is locked only there, so one that arrives after they are gone is dropped.
        diagnosticsStore_->onCrash([usage = std::weak_ptr(usageStatistics_)](auto signal, auto type, auto code) {
            postToMainThread([usage, signal, type, code] {
                if (const auto statistics = usage.lock()) statistics->crashed(signal, type, code);
            });
        });
        usageStatistics_->launch(model_->hasAccessibilityAccess());
    }
    // Starting comes last, so that `onCrash` is already set when the store begins its work.
    diagnosticsStore_->start();
}

}  // namespace quellio
