#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QImage>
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

    /// Names what `paint` paints on whole device pixels at this scale: the same number, the same pixels. Absent for a
    /// cell that is pressed or has no configuration.
    std::optional<qint64> pictureKey(qreal scale);

    /// Paints at `frame()`. A cell without a configuration paints nothing.
    ///
    /// At rest and on whole device pixels the cell paints a picture of itself that it keeps until it next needs
    /// display, so that an unchanged strip costs one bitmap for each cell, however many shapes a cell is made of.
    void paint(QPainter& painter);
    /// Paints at `frame()` as `paint` does, but shape by shape: never from a kept picture or backdrop. The pictures
    /// must give the same pixels.
    void paintShapeByShape(QPainter& painter);

    /// Forgets the configuration, the pictures, their pending loads and the press.
    virtual void prepareForReuse();

protected:
    StripCell();

    /// Also forgets the picture: every change to what the cell paints must come by here.
    void setNeedsDisplay() const;
    /// For a change within `area`, from the cell's top left corner, and nowhere else: the picture is painted again
    /// there alone.
    void setNeedsDisplay(const QRectF& area) const;

private:
    virtual bool isConfigured() const = 0;
    /// Both paint from the cell's top left corner. Only the content shows the press.
    virtual void paintShadow(QPainter& painter) const = 0;
    /// What the shadow covers, from the same corner.
    virtual QRectF shadowBounds() const = 0;
    /// Paints what lies under the content, such as the surface, after the press has been applied. A picture may start
    /// from a copy of the shadow and the surface instead, so the content must not rely on the state that either
    /// leaves the painter in.
    virtual void paintSurface(QPainter& /*painter*/) const {}
    virtual void paintContent(QPainter& painter) = 0;
    /// What the look depends on besides the cell's own state, which does not ask for display when it changes.
    virtual std::size_t outsideLookKey() const { return 0; }
    /// Names all that `paintShadow` and `paintSurface` paint from at rest, the cell's size included, so that cells of
    /// the same name share one backdrop. Absent when the backdrop is not worth keeping, as while a colour moves.
    virtual std::optional<std::string> backdropKey() const { return std::nullopt; }

    /// From the cell's top left corner; without the shadow and the surface when they are `inBackdrop`.
    void paintLook(QPainter& painter, bool inBackdrop = false);
    /// The shadow, the press and the surface: all that a backdrop holds.
    void paintUnderContent(QPainter& painter) const;
    const QImage& picture(qreal scale);
    /// The shadow and the surface at rest, as `paintLook` paints them first into a transparent bitmap of `area`: the
    /// kept bitmap that a new picture starts as a copy of. Null when the cell names none.
    QImage backdrop(const QRectF& area, qreal scale);

    /// The cell as `paintLook` paints it at rest, from the top left corner of `area`, and what it was painted from.
    struct Picture {
        QImage bitmap;
        QRectF area;
        std::size_t outsideLookKey = 0;
        std::uint64_t generation = 0;
    };

    QRectF frame_;
    PressFeedback press_;
    Picture picture_;
    /// What is out of date in an otherwise current picture.
    mutable std::optional<QRectF> stalePart_;
    /// Counts the requests for display.
    mutable std::uint64_t lookGeneration_ = 0;
};

}  // namespace quellio
