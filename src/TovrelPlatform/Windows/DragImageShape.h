#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRegion>

namespace quellio {

/// Keeps the picture that follows the pointer in a drag to the shape of what it shows. Qt shows that picture in a
/// window of its own, whose translucent pixels a compositor lets through; without one the window is a plain rectangle
/// around the picture. While this object lives, that window is cut to what the picture covers wherever no compositor
/// runs. Make it with the drag's picture just before `QDrag::exec`. Main thread only.
class DragImageShape : public QObject {
public:
    explicit DragImageShape(const QPixmap& picture);
    ~DragImageShape() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage picture_;
    /// In logical pixels.
    QRegion shape_;
};

}  // namespace quellio
