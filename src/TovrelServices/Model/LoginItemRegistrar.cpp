/*
 * Bundles the desktop's login item calls into an object of three functions, so that callers can be
 * given the real service or one that is unavailable.
 */
#include "TovrelServices/Model/LoginItemRegistrar.h"

#include "TovrelPlatform/Session/LoginItem.h"

namespace quellio {
namespace {

using Kind = LoginItemRegistrationState::Kind;

LoginItemRegistrationState autostartState() {
    return {loginItem::isEnabled() ? Kind::enabled : Kind::notRegistered};
}

LoginItemRegistrationState enableAutostart() {
    // Enables only what is off, then asks the desktop again, so the state returned is the one
    // found afterwards and not the one hoped for.
    if (!loginItem::isEnabled()) loginItem::enable();
    return autostartState();
}

LoginItemRegistrationState disableAutostart() {
    if (loginItem::isEnabled()) loginItem::disable();
    return autostartState();
}

LoginItemRegistrationState unavailableState() {
    return {Kind::unavailable};
}

}  // namespace

LoginItemRegistrar LoginItemRegistrar::system() {
    return {.status = autostartState, .registerItem = enableAutostart, .unregisterItem = disableAutostart};
}

LoginItemRegistrar LoginItemRegistrar::unavailable() {
    return {.status = unavailableState, .registerItem = unavailableState, .unregisterItem = unavailableState};
}

}  // namespace quellio
