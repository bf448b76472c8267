#pragma once

#include <functional>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Freedesktop/PortalSettings.h"
#include "TovrelPlatform/X11/XSettings.h"

namespace quellio {

/// Works out the appearance from what the desktop publishes. The backend of `SystemAppearance`.
class DesktopAppearance {
public:
    /// Create it before replacing the application's palette, which is the last resort.
    DesktopAppearance(const QDBusConnection& sessionBus, const std::function<void()>& onChanged);

    SystemAppearance read() const;

private:
    void applyXSettings(SystemAppearance& appearance) const;
    void applyPortal(SystemAppearance& appearance) const;

    SystemAppearance ofPalette_;
    XSettings xSettings_;
    PortalSettings portal_;
};

}  // namespace quellio
