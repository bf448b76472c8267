#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QImage>
#include <QThreadPool>
#include <QWidget>

#include "TovrelPlatform/Async/DelayedCall.h"

namespace quellio {

/// Paints the first frame of each opening of a window in one blit, from a kept picture of the window's content, and
/// steps aside at the next repaint, after which the content paints itself as always. The owner has the picture
/// brought up to date while the window is hidden. When something may have changed since, a fingerprint of the
/// content's painting is compared with the one taken with the picture while the blit goes ahead, on helper threads,
/// and a content that would paint any other way has the blit undone and paints itself. Otherwise the frame goes out
/// first and the fingerprint is compared right after it: a picture that turns out to differ steps aside, and the
/// content paints the next frame, milliseconds later. It takes no input and no focus. Called on the main thread only.
class OpeningFrameCover final : public QWidget {
public:
    /// Lies over `content`, a child of `window`.
    OpeningFrameCover(QWidget& window, QWidget& content);

    /// Before the window is shown: its first frame comes from the cover. `isPictureCurrent` tells that nothing is
    /// known to have changed since the picture was taken, so that the frame need not wait for the fingerprint.
    void arm(bool isPictureCurrent);
    /// When the window hides.
    void disarm();
    /// Once the window has been shown, before its first frame: steps aside when the picture is no longer what the
    /// content paints, and otherwise lets the frame go out without checking it again. Taking the fingerprint also makes
    /// the pictures that the content keeps of its parts, so that a frame that the content paints itself mostly copies
    /// them. Costs a fingerprint.
    void stepAsideUnlessCurrent();
    /// While the window is hidden: lays it out as it will be once shown, which Qt does only then, so that what is
    /// worked out from the sizes of its parts, such as where a list scrolls to, holds for the picture.
    void layOutHiddenWindow();
    /// While the window is hidden, once it is laid out: takes a new picture unless the kept one is what the content
    /// paints now. Costs a fingerprint when it is, and a painting of the whole content when it is not.
    void refreshPicture();

    /// Runs after a frame from a picture that was not checked first, before it is checked.
    std::function<void()> beforeCheckingSentPicture;

    /// How often a frame came from the picture.
    int picturesShown() const { return picturesShown_; }
    /// How often a frame came from the picture copied into it as it is, row by row.
    int picturesCopiedAsTheyAre() const { return picturesCopiedAsTheyAre_; }
    /// How often a picture sent without a check turned out to differ from the content.
    int picturesCorrected() const { return picturesCorrected_; }
    /// Whether a picture sent without a check is still to be checked.
    bool isCheckPending() const { return verification_.isPending(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RowCopy;

    /// Shows the cover over the whole content, above every other part of the window.
    void layOver();
    bool hasPictureAt(qreal scale) const;
    /// Starts copying the picture into the frame that `painter` paints, where that can be done row by row.
    std::unique_ptr<RowCopy> startCopy(QPainter& painter, const QPaintEvent& event, qreal scale);
    void takePicture(qreal scale, std::uint64_t fingerprint);
    void verifyShownPicture(qreal scale);

    QWidget& window_;
    QWidget& content_;
    QImage picture_;
    /// Whether the window had an alpha channel when the picture was taken, which changes how its content paints.
    bool isPictureTranslucent_ = false;
    std::uint64_t fingerprint_ = 0;
    bool hasPainted_ = false;
    bool isPictureTrusted_ = false;
    int picturesShown_ = 0;
    int picturesCopiedAsTheyAre_ = 0;
    int picturesCorrected_ = 0;
    DelayedCall verification_;
    /// Threads of their own, which stay, so that no opening waits for one to start.
    QThreadPool copyHelpers_;
};

}  // namespace quellio
