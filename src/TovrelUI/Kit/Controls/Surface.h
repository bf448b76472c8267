#pragma once

#include <QWidget>

#include "TovrelUI/Kit/Controls/ColorRole.h"

namespace quellio {

struct SurfaceStyle {
    ColorRole fill;
    qreal cornerRadius = 0;
    ColorRole border;
    qreal borderWidth = 1;
};

/// A rounded, filled box around a layout: a group of a form, a banner, a badge.
class Surface : public QWidget {
public:
    explicit Surface(SurfaceStyle style, QLayout* content = nullptr, QWidget* parent = nullptr);

    /// A line of one pixel between two rows or, when vertical, between two columns.
    static Surface* divider(Qt::Orientation orientation = Qt::Horizontal);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SurfaceStyle style_;
};

}  // namespace quellio
