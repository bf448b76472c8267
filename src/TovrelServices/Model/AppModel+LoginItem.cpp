#include <system_error>

#include "TovrelCore/Store/FailureReason.h"
#include "TovrelPlatform/Session/LoginItem.h"
#include "TovrelServices/Model/AppModelState.h"

namespace quellio {
namespace {

void logRegistrationFailure(bool enabled, const std::runtime_error& error) {
    const auto* systemError = dynamic_cast<const std::system_error*>(&error);
    const std::error_code code = systemError ? systemError->code() : std::error_code();
    kStartupLog.error("Login item registration update failed enabled=", enabled ? "true" : "false",
                      " domain=", code.category().name(), " code=", code.value());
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
        state_->assign(state_->loginItemState, LoginItemRegistrationState::failed(failureReason(error)));
        storeOpenAtLogin(!enabled);
    }
}

// The setting follows the system and never the reverse: the user may have removed the item there.
void AppModel::reconcileOpenAtLoginWithSystemState() {
    using enum LoginItemRegistrationState::Kind;
    const auto kind = loginItemState().kind;
    if (kind != failed && kind != unavailable) storeOpenAtLogin(kind != notRegistered);
}

void AppModel::storeOpenAtLogin(bool openAtLogin) {
    if (settings().openAtLogin == openAtLogin) return;
    TovrelSettings changed = settings();
    changed.openAtLogin = openAtLogin;
    storeSettings(std::move(changed));
}

}  // namespace quellio
