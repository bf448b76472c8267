#pragma once

#include <cstdint>
#include <string>

#include <QImage>
#include <QSizeF>

#include "TovrelUI/Cards/ClipCardConfiguration.h"
#include "TovrelUI/Kit/BitmapCache.h"

class QPainter;

/// Turns a card's configuration into its face: header, body and footer on a transparent bitmap. Main thread only.
namespace quellio::ClipCardRenderer {

/// The faces of all cards.
BitmapCache& cache();

/// Differs whenever the kept face would: hover and selection take no part, unless the header shows the selection mark,
/// and the quick-paste keys only by the room that they take.
std::string cacheKey(const ClipCardConfiguration& config, QSizeF size, qreal scale);

QImage renderChrome(const ClipCardConfiguration& config, QSizeF size, qreal scale);
/// The same without the quick-paste key cap, from the cache, where it is put if it is missing: a card whose number
/// moves is not drawn again. `paintQuickPasteKey` paints the key cap over it.
QImage cachedChrome(const ClipCardConfiguration& config, QSizeF size, qreal scale);
/// Paints the quick-paste key cap, if the card has one, from the face's top left corner.
void paintQuickPasteKey(QPainter& painter, const ClipCardConfiguration& config, QSizeF size);

/// Where the quick-paste key cap lies on the face, if it has one.
std::optional<QRectF> quickPasteKeyRect(const ClipCardConfiguration& config, QSizeF size);

/// How many faces have been drawn in full so far.
std::uint64_t drawnFaceCount();

/// A whole card, with surface, border and `media`: the picture of an image clip or the icon of a file clip, if any.
QImage renderDragPreview(const ClipCardConfiguration& config, QSizeF size, qreal scale, const QImage& media,
                         bool mediaHasTransparency);

}  // namespace quellio::ClipCardRenderer
