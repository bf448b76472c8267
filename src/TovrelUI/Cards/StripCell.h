#pragma once

#include <functional>

#include <QRectF>

#include "TovrelUI/Kit/PressFeedback.h"

class QPainter;

namespace quellio {

/// What cards and burst tiles have in common. A cell is no widget: the strip paints it, so that shadows can overlap
/// and fade at the edges, and handles the pointer, menus and accessibility for it. Main thread only.
class StripCell {
public:
    StripCell(const StripCell&) = delete;
    StripCell& operator=(const StripCell&) = delete;
    virtual ~StripCell();

    /// Asks for an area to be painted again, in the coordinates of `frame()`.
    std::function<void(const QRectF&)> onNeedsDisplay;

    const QRectF& frame() const { return frame_; }
    /// Asks for no repaint: whoever moves cells repaints them all.
    void setFrame(const QRectF& frame) { frame_ = frame; }
    /// The frame with room for the widest shadow.
    QRectF paintBounds() const;

    bool isPressed() const { return press_.isPressed(); }
    void setPressed(bool pressed, bool reduceMotion) { press_.setPressed(pressed, reduceMotion); }

    /// Paints at `frame()`. A cell without a configuration paints nothing.
    void paint(QPainter& painter);

    /// Forgets the configuration, the pictures, their pending loads and the press.
    virtual void prepareForReuse();

protected:
    StripCell();

    void setNeedsDisplay() const;

private:
    virtual bool isConfigured() const = 0;
    /// Both paint from the cell's top left corner. Only the content shows the press.
    virtual void paintShadow(QPainter& painter) const = 0;
    virtual void paintContent(QPainter& painter) = 0;

    QRectF frame_;
    PressFeedback press_;
};

}  // namespace quellio
