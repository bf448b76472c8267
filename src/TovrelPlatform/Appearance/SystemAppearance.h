#pragma once

#include <functional>
#include <optional>

#include <QColor>

#include "TovrelCore/Base/Signal.h"

namespace quellio {

/// How the user wants the desktop to look: from the settings portal, else XSETTINGS, else the palette at launch. An
/// option that none of them knows is false. Main thread only.
struct SystemAppearance {
    bool isDark = false;
    /// Absent when the desktop has no accent colour.
    std::optional<QColor> accentColor;
    bool increaseContrast = false;
    bool reduceTransparency = false;
    bool differentiateWithoutColor = false;
    bool reduceMotion = false;
    bool fullKeyboardAccess = false;

    bool operator==(const SystemAppearance&) const = default;

    /// Cheap enough for every paint.
    static const SystemAppearance& current();
    /// Calls back after `current()` has changed.
    [[nodiscard]] static Subscription observe(std::function<void()> onChanged);
    /// Puts a fixed appearance in the desktop's place, or with nothing follows the desktop again. Observers hear of it.
    static void setOverride(std::optional<SystemAppearance> appearance);
};

}  // namespace quellio
