/*
 * Keeps the openAtLogin setting in step with the autostart entry that the registrar reports. Both
 * a refresh and a requested change put the registrar's answer into loginItemState first and then
 * derive the setting from it. When the registrar throws a runtime_error, the failure is logged,
 * shown through a failed state, and the setting goes back to the opposite of what was asked.
 */
#include <filesystem>
#include <system_error>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/FailureReason.h"
#include "TovrelPlatform/Session/LoginItem.h"
#include "TovrelServices/Model/AppModelState.h"

namespace quellio {
namespace {

/// The file or folder that stood in the way, where the failure names one.
std::string placeOf(const std::runtime_error& error) {
    // filesystem_error derives from runtime_error by way of system_error, so the cast finds it
    // behind the base reference. Its path may be empty, which reads the same as no path.
    const auto* fileError = dynamic_cast<const std::filesystem::filesystem_error*>(&error);
    return fileError ? fileError->path1().native() : std::string();
}

void logRegistrationFailure(bool enabled, const std::runtime_error& error) {
    // The code's message is the bare reason, whereas what() of a filesystem error may repeat the
    // path already logged.
    const auto* systemError = dynamic_cast<const std::system_error*>(&error);
    const std::string place = placeOf(error);
    kSettingsLog.error("Autostart entry update failed enabled=", enabled ? "true" : "false",
                       place.empty() ? "" : " path=", place, ": ",
                       systemError ? systemError->code().message() : std::string(error.what()));
}

}  // namespace

const LoginItemRegistrationState& AppModel::loginItemState() const {
    return state_->loginItemState;
}

void AppModel::refreshLoginItemState() {
    state_->assign(state_->loginItemState, state_->dependencies.loginItemRegistrar.status());
    reconcileOpenAtLoginWithSystemState();
}

void AppModel::openLoginItemsSystemSettings() {
    loginItem::openSettings();
}

void AppModel::updateLoginItemRegistration(bool enabled) {
    const LoginItemRegistrar& registrar = state_->dependencies.loginItemRegistrar;
    try {
        state_->assign(state_->loginItemState, enabled ? registrar.registerItem() : registrar.unregisterItem());
        reconcileOpenAtLoginWithSystemState();
    } catch (const std::runtime_error& error) {
        logRegistrationFailure(enabled, error);
        // Logged above with its own words; shown in the person's.
        const std::string place = placeOf(error);
        state_->assign(state_->loginItemState, LoginItemRegistrationState::failed(text::concat(
                                                   failureReason(error), place.empty() ? "" : " (",
                                                   text::withControlsEscaped(place), place.empty() ? "" : ")")));
        // Reconciling skips a failed state, so the setting is put back here: a failed switch to on
        // stores off, and a failed switch to off stores on.
        storeOpenAtLogin(!enabled);
    }
}

// The setting follows the system and never the reverse: the user may have removed the item there.
void AppModel::reconcileOpenAtLoginWithSystemState() {
    using enum LoginItemRegistrationState::Kind;
    const auto kind = loginItemState().kind;
    // Failed and unavailable do not tell whether an entry exists, so they leave the setting as it
    // is. Any other kind except notRegistered counts as on.
    if (kind != failed && kind != unavailable) storeOpenAtLogin(kind != notRegistered);
}

void AppModel::storeOpenAtLogin(bool openAtLogin) {
    if (settings().openAtLogin == openAtLogin) return;
    TovrelSettings changed = settings();
    changed.openAtLogin = openAtLogin;
    storeSettings(std::move(changed));
}

}  // namespace quellio
