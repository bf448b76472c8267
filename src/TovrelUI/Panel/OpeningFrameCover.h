#pragma once

#include <cstdint>
#include <optional>

#include <QImage>
#include <QWidget>

namespace quellio {

/// Paints the first frame of each opening of a window in one blit, from a kept picture of the window's content, and
/// steps aside at the next repaint, after which the content paints itself as always. Before each blit a fingerprint of
/// the content's painting is compared with the one taken with the picture, and a content that would paint any other
/// way is drawn into the picture anew: what the cover shows is always what the content would paint. It takes no
/// input and no focus. Main thread only.
class OpeningFrameCover final : public QWidget {
public:
    /// Lies over `content`, a child of `window`.
    OpeningFrameCover(QWidget& window, QWidget& content);

    /// Before the window is shown: its first frame comes from the cover.
    void arm();
    /// When the window hides.
    void disarm();

    /// How often the content was drawn into the picture.
    int picturesTaken() const { return picturesTaken_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takePicture(qreal scale, std::uint64_t fingerprint);

    QWidget& window_;
    QWidget& content_;
    QImage picture_;
    std::optional<std::uint64_t> fingerprint_;
    bool hasPainted_ = false;
    int picturesTaken_ = 0;
};

}  // namespace quellio
