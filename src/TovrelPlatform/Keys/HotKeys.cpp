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

}  // namespace quellio::hotKeys
