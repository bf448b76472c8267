#pragma once

#include <cstdint>
#include <optional>

#include <QImage>
#include <QWidget>

#include "TovrelPlatform/Async/DelayedCall.h"

namespace quellio {

/// Paints the first frame of each opening of a window in one blit, from a kept picture of the window's content, and
/// steps aside at the next repaint, after which the content paints itself as always. Before each blit a fingerprint of
/// the content's painting is compared with the one taken with the picture; a content that would paint any other way
/// paints itself, and a new picture is taken once the window has hidden. What the cover shows is always what the
/// content would paint. It takes no input and no focus. Main thread only.
class OpeningFrameCover final : public QWidget {
public:
    /// Lies over `content`, a child of `window`.
    OpeningFrameCover(QWidget& window, QWidget& content);

    /// Before the window is shown: its first frame comes from the cover.
    void arm();
    /// When the window hides.
    void disarm();

    /// How often a frame came from the picture.
    int picturesShown() const { return picturesShown_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasPictureAt(qreal scale) const;
    void takePicture();

    QWidget& window_;
    QWidget& content_;
    QImage picture_;
    std::uint64_t fingerprint_ = 0;
    bool hasPainted_ = false;
    bool needsPicture_ = true;
    int picturesShown_ = 0;
    DelayedCall pictureTaking_;
};

}  // namespace quellio
