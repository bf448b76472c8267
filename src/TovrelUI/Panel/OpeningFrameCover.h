#pragma once

#include <cstdint>
#include <memory>

#include <QImage>
#include <QThreadPool>
#include <QWidget>

namespace quellio {

/// Paints the first frame of each opening of a window in one blit, from a kept picture of the window's content, and
/// steps aside at the next repaint, after which the content paints itself as always. While the blit goes ahead, on
/// helper threads, a fingerprint of the content's painting is compared with the one taken with the picture; a content
/// that would paint any other way has the blit undone and paints itself. The owner has the picture brought up to date
/// while the window is hidden. What the cover shows is always what the content would paint. It takes no input and no
/// focus. Called on the main thread only.
class OpeningFrameCover final : public QWidget {
public:
    /// Lies over `content`, a child of `window`.
    OpeningFrameCover(QWidget& window, QWidget& content);

    /// Before the window is shown: its first frame comes from the cover.
    void arm();
    /// When the window hides.
    void disarm();
    /// Once the window has been shown, before its first frame: steps aside when the picture is no longer what the
    /// content paints. Taking the fingerprint also makes the pictures that the content keeps of its parts, so that a
    /// frame that the content paints itself mostly copies them. Costs a fingerprint.
    void stepAsideUnlessCurrent();
    /// While the window is hidden: takes a new picture unless the kept one is what the content paints now. Costs a
    /// fingerprint when it is, and a painting of the whole content when it is not.
    void refreshPicture();

    /// How often a frame came from the picture.
    int picturesShown() const { return picturesShown_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RowCopy;

    bool hasPictureAt(qreal scale) const;
    /// Starts copying the picture into the frame that `painter` paints, where that can be done row by row.
    std::unique_ptr<RowCopy> startCopy(QPainter& painter, const QPaintEvent& event, qreal scale);
    void takePicture(qreal scale, std::uint64_t fingerprint);

    QWidget& window_;
    QWidget& content_;
    QImage picture_;
    std::uint64_t fingerprint_ = 0;
    bool hasPainted_ = false;
    int picturesShown_ = 0;
    /// Threads of their own, which stay, so that no opening waits for one to start.
    QThreadPool copyHelpers_;
};

}  // namespace quellio
