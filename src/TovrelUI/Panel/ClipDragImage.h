#pragma once

#include <cstddef>

#include <QPixmap>

#include "TovrelCore/Clips/ClipItem.h"

namespace quellio {

class AppModel;

/// What follows the pointer while clips are dragged: the compact card of the pressed clip, on a small pile if there
/// are more.
struct ClipDragImage {
    QPixmap pixmap;
    /// The middle of the top card.
    QPoint hotSpot;

    static ClipDragImage of(const ClipRef& pressedClip, std::size_t clipCount, AppModel& model, qreal scale);
};

}  // namespace quellio
