#pragma once

#include <cstdint>

class QWidget;

namespace quellio {

/// Runs a widget's painting, with its visible children, without drawing a pixel, and sums up every command it gave:
/// the same number means the same picture. An image or pixmap counts by its cache key, which changes whenever it is
/// painted into, so a kept bitmap that was redrawn gives another number. Main thread only.
std::uint64_t paintFingerprint(QWidget& widget, qreal devicePixelRatio);

}  // namespace quellio
