#include "TovrelPlatform/Keys/HotKeys.h"

#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/X11/XKeyGrabs.h"

namespace quellio::hotKeys {

bool areAvailable() {
    return XKeyGrabs::shared() != nullptr;
}

Registration add(std::uint32_t keyCode, const std::vector<ModifierKeyChoice>& modifiers,
                 std::function<void()> onPressed) {
    XKeyGrabs* grabs = XKeyGrabs::shared();
    if (!grabs) return {.status = hotkeyStatus::kNoEventHandler};
    return grabs->add(keyCode, modifiers, std::move(onPressed));
}

void remove(Handle handle) {
    if (XKeyGrabs* grabs = XKeyGrabs::shared()) grabs->remove(handle);
}

Subscription observeStatus(std::function<void(Handle handle, std::int32_t status)> onChange) {
    XKeyGrabs* grabs = XKeyGrabs::shared();
    return grabs ? grabs->observeStatus(std::move(onChange)) : Subscription();
}

std::string_view failureInWords(std::int32_t status) {
    switch (status) {
        case hotkeyStatus::kAlreadyTaken: return "X error BadAccess: another client grabs this key";
        case hotkeyStatus::kInvalidKey: return "the key is not on this keyboard";
        case hotkeyStatus::kNoEventHandler: return "no X display";
        default: return "the X server refused the grab";
    }
}

}  // namespace quellio::hotKeys
