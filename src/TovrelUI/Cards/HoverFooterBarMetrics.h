#pragma once

#include <QColor>

namespace quellio {

/// What the hover bar needs in order to pass for a part of a card's footer.
struct HoverFooterBarMetrics {
    /// The room that the footer's badges leave.
    qreal availableLeftWidth = 0;
    QColor opaqueBackground;
    QColor foreground;
    QColor pillFill;
    QColor pillHoverFill;
};

}  // namespace quellio
