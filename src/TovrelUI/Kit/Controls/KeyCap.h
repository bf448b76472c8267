#pragma once

#include <QLabel>

#include "TovrelUI/Kit/Controls/ColorRole.h"
#include "TovrelUI/Kit/Font.h"

namespace quellio {

struct KeyCapStyle {
    Font font = Font::system(10.5, FontWeight::semibold);
    ColorRole color = SystemColors::label;
    ColorRole fill = inkWash(0.1, 0.065);
    ColorRole border;
    qreal horizontalPadding = 6;
    qreal verticalPadding = 2.5;
    qreal minimumWidth = 0;
    qreal cornerRadius = 5;

    /// A cap grows to fit its words.
    QSizeF sizeFor(const QString& keys) const;
    /// For a view that paints a cap as part of itself.
    void paint(QPainter& painter, const QRectF& rect, const QString& keys) const;
};

/// A shortcut, or another word or two, on a small rounded plate. The text has already been through `platformText`.
class KeyCap : public QLabel {
public:
    explicit KeyCap(const QString& keys, KeyCapStyle style = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyCapStyle style_;
};

}  // namespace quellio
