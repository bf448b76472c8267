#pragma once

#include <QRectF>

class QPainter;
class QPainterPath;

namespace quellio {

/// The background of the windows that stand above the panel, the pinboard editor and the shortcuts sheet: the panel's
/// backdrop with a hairline around it.
void paintFloatingSurface(QPainter& painter, const QPainterPath& shape);

}  // namespace quellio
