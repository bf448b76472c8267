/*
 * Builds the model and gives access to its shared parts: the store, the paste service, change
 * notices, toasts and usage counting. Construction loads the settings, applies retention and then
 * reads the store, noting failures as startup diagnostics instead of showing them. Nearly all
 * mutable data sits in State, which the model's other methods share; observers are told through
 * its changes object.
 */
#include "TovrelServices/Model/AppModel.h"

#include "TovrelCore/Usage/UsageRecorder.h"
#include "TovrelCore/Usage/UsageStatisticsPolicy.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelServices/Model/AppModelState.h"
#include "TovrelServices/Model/StoredSettings.h"
#include "TovrelServices/Paste/DirectPasteService.h"

namespace quellio {
namespace {

constexpr double kToastSeconds = 2.4;

}  // namespace

// The later initializers read the member dependencies, as given has been moved from. State must
// therefore declare dependencies before regionCode and accessMachine: members are initialized in
// the order of declaration.
AppModel::State::State(Dependencies given)
    : dependencies(std::move(given)),
      regionCode(UsageStatisticsPolicy::regionCodeOf(Locale::current().identifier)),
      accessMachine(dependencies.directPaste.hasAccessibilityAccess(), dependencies.permissionCopy.usesPostEventSplit(),
                    dependencies.defaults.boolean(kSplitRelaunchDoneKey)) {}

AppModel::AppModel(Dependencies dependencies) : state_(std::make_unique<State>(std::move(dependencies))) {
    StoredSettings stored = StoredSettings::load(state_->dependencies.defaults, state_->dependencies.legacyDefaults);
    state_->settings = std::move(stored.settings);
    state_->isFreshInstall = stored.isFreshInstall;
    state_->settingsWereUnreadable = stored.failure.has_value();
    // Kept as a diagnostic, since no view can be observing the model yet.
    if (stored.failure) reportStartupFailure(*stored.failure);

    refreshLoginItemState();
    applyStartupRetention();
    // Comes after retention, so the first load reads the store as that pass left it.
    reload();
}

// Defined here, where State is complete; the unique_ptr could not destroy it from the header,
// which only declares it.
AppModel::~AppModel() = default;

TovrelStore& AppModel::store() const {
    return state_->dependencies.store;
}

DirectPasteService& AppModel::directPaste() const {
    return state_->dependencies.directPaste;
}

Subscription AppModel::observe(std::function<void()> onChange) {
    return state_->changes.observe(std::move(onChange));
}

void AppModel::flushChanges() {
    state_->changes.flush();
}

bool AppModel::hasPendingChanges() const {
    return state_->changes.isPending();
}

void AppModel::holdBackChanges(double seconds) {
    state_->changes.holdBack(seconds);
}

Subscription AppModel::observeCaptures(std::function<void()> onCapture) {
    return state_->captured.connect(std::move(onCapture));
}

const std::vector<std::string>& AppModel::startupDiagnostics() const {
    return state_->startupDiagnostics;
}

void AppModel::reportStartupFailure(std::string text) {
    // Logged first, because the next line moves the text away.
    kStartupLog.error(text);
    state_->startupDiagnostics.push_back(std::move(text));
}

void AppModel::showToast(std::string message) {
    state_->toastMessage = std::move(message);
    // Raised even for the same message, and the change is posted without comparing, so a repeated
    // toast reaches the observers as a new one.
    ++state_->toastSequence;
    state_->changes.post();
    // Ends the toast after kToastSeconds by clearing the message; the sequence number is not
    // reset.
    state_->toastEnd.start(kToastSeconds, [this] { state_->assign(state_->toastMessage, std::nullopt); });
}

// Also hands the message to onExternalToast, for notices that must be seen when the panel is not
// showing.
void AppModel::showToastEverywhere(const std::string& message) {
    showToast(message);
    callIfSet(onExternalToast, message);
}

const std::optional<std::string>& AppModel::toastMessage() const {
    return state_->toastMessage;
}

std::uint64_t AppModel::toastSequence() const {
    return state_->toastSequence;
}

bool AppModel::isUsageStatisticsOn() const {
    // The region is consulted along with the setting, so the answer can change when setRegionCode
    // is called.
    return UsageStatisticsPolicy::isOn(settings().shareUsageStatistics, state_->regionCode);
}

void AppModel::setUsageStatistics(UsageRecorder* recorder) {
    state_->usageStatistics = recorder;
}

void AppModel::setRegionCode(std::optional<std::string> regionCode) {
    state_->assign(state_->regionCode, std::move(regionCode));
}

void AppModel::countFeature(UsageFeature feature) {
    // Without a recorder the use is dropped, not kept for one that is set later.
    if (state_->usageStatistics) state_->usageStatistics->featureUsed(feature);
}

}  // namespace quellio
