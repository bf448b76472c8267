#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QRect>

#include "TovrelCore/Base/Signal.h"

namespace quellio {

/// One monitor, in Qt's global coordinates: logical pixels, y downwards.
struct Screen {
    QRect frame;
    /// The frame less what docks and task bars reserve.
    QRect visibleFrame;
    qreal scale = 1;

    bool operator==(const Screen&) const = default;
};

/// Main thread only.
namespace screens {

/// The primary screen first.
std::vector<Screen> all();
std::optional<Screen> containing(QPoint point);
/// The screen under the pointer, else the primary one.
std::optional<Screen> active();
/// Calls back after monitors were added, removed or resized, or a dock changed the work area.
[[nodiscard]] Subscription observe(std::function<void()> onChanged);

}  // namespace screens
}  // namespace quellio
