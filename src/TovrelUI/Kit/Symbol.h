#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>

#include "TovrelUI/Kit/Font.h"

class QPainter;

namespace quellio {

/// A one-colour icon that matches text of the same size and weight. The names are those of `symbols.txt`; one that is
/// not listed there draws nothing. Main thread only.
struct Symbol {
    std::string name;
    qreal pointSize = 13;
    FontWeight weight = FontWeight::regular;

    /// The side of the square that the symbol takes up beside text, in whole pixels.
    qreal side() const;

    /// Paints the symbol at its own size in the middle of `rect`.
    void paint(QPainter& painter, const QRectF& rect, const QColor& color) const;
    /// Paints the symbol as large as `rect` allows.
    void paintFitted(QPainter& painter, const QRectF& rect, const QColor& color) const;

    /// A cached square bitmap of `side` logical pixels; null for an unknown name.
    QImage bitmap(qreal side, qreal scale, const QColor& color) const;
    /// For menus and the tray: `color` normally, `activeColor` on a highlighted row.
    QIcon icon(const QColor& color, const QColor& activeColor) const;

    bool operator==(const Symbol&) const = default;
};

}  // namespace quellio
