#include "TovrelUI/Panel/OpeningFrameCover.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include <QEvent>
#include <QLayout>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QThreadPool>

#include "TovrelUI/Kit/PaintFingerprint.h"

namespace quellio {
namespace {

/// Threads that copy the picture into the frame beside the main thread, which first takes the fingerprint when one
/// is due.
constexpr int kCopyHelpers = 3;
/// After a frame from a picture that was not checked first: late enough for the window's other exposures, which
/// only send the same frame again, to go first.
constexpr double kVerificationDelay = 0.002;
/// As Qt keeps the frame of a window on X, with an alpha channel or without, so that the picture is copied into it as
/// it is.
constexpr QImage::Format kFrameFormat = QImage::Format_ARGB32_Premultiplied;

/// Qt lays out a hidden widget, and tells it where it now lies and how large it is, only once it shows or is painted.
/// Done here, from the window down, so that a picture taken while it is hidden shows the content as it will be laid
/// out, and so do the parts that place what they hold when they hear of their size.
void layOutHidden(QWidget& widget) {
    if (QLayout* layout = widget.layout()) layout->activate();
    if (widget.testAttribute(Qt::WA_PendingMoveEvent)) {
        widget.setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent move(widget.pos(), widget.pos());
        QCoreApplication::sendEvent(&widget, &move);
    }
    if (widget.testAttribute(Qt::WA_PendingResizeEvent)) {
        widget.setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(widget.size(), QSize());
        QCoreApplication::sendEvent(&widget, &resize);
    }
    for (QObject* child : widget.children()) {
        auto* part = qobject_cast<QWidget*>(child);
        if (part && !part->isWindow() && !part->isHidden()) layOutHidden(*part);
    }
}

}  // namespace

OpeningFrameCover::OpeningFrameCover(QWidget& window, QWidget& content)
    : QWidget(&window), window_(window), content_(content) {
    // Opaque to Qt, so that nothing under it is painted while it shows: its picture holds all of that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    copyHelpers_.setMaxThreadCount(kCopyHelpers);
    copyHelpers_.setExpiryTimeout(-1);
    hide();
    window_.installEventFilter(this);
    content_.installEventFilter(this);
}

void OpeningFrameCover::arm(bool isPictureCurrent) {
    hasPainted_ = false;
    isPictureTrusted_ = isPictureCurrent;
    layOver();
}

void OpeningFrameCover::disarm() {
    hasPainted_ = false;
    isPictureTrusted_ = false;
    verification_.cancel();
    // Laid over the content while the window is hidden, where it costs the next opening nothing.
    layOver();
}

void OpeningFrameCover::layOver() {
    if (geometry() != content_.geometry()) setGeometry(content_.geometry());
    if (isHidden()) show();
    if (window_.children().constLast() != this) raise();
}

void OpeningFrameCover::stepAsideUnlessCurrent() {
    const qreal scale = window_.devicePixelRatio();
    if (!isVisible()) return;
    // Once checked here, the picture needs no second fingerprint before the frame.
    isPictureTrusted_ = hasPictureAt(scale) && paintFingerprint(content_, scale) == fingerprint_;
    if (!isPictureTrusted_) hide();
}

void OpeningFrameCover::verifyShownPicture(qreal scale) {
    if (beforeCheckingSentPicture) beforeCheckingSentPicture();
    if (!isVisible() || paintFingerprint(content_, scale) == fingerprint_) return;
    ++picturesCorrected_;
    hide();  // the content paints the next frame
}

void OpeningFrameCover::layOutHiddenWindow() {
    if (!window_.isVisible()) layOutHidden(window_);
}

void OpeningFrameCover::refreshPicture() {
    if (window_.isVisible()) return;
    const qreal scale = window_.devicePixelRatio();
    const std::uint64_t fingerprint = paintFingerprint(content_, scale);
    if (!hasPictureAt(scale) || fingerprint != fingerprint_) takePicture(scale, fingerprint);
}

bool OpeningFrameCover::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &window_ && type == QEvent::UpdateRequest && hasPainted_ && isVisible()) {
        // Something asks for a new frame: the content paints it, and every one after it.
        hide();
    } else if (watched == &content_ && (type == QEvent::Resize || type == QEvent::Move) && isVisible()) {
        setGeometry(content_.geometry());
    }
    return false;
}

/// Copies pieces of the picture into the frame, in bands of rows that helper threads and the main thread take in turn.
class OpeningFrameCover::RowCopy {
public:
    struct Pixels {
        uchar* to;
        qsizetype toStride;
        const uchar* from;
        qsizetype fromStride;
        /// From a pixel of the frame to the same pixel of the picture.
        QPoint offset;
    };

    /// `bands` are in the frame's pixels, each within the frame and, moved by the offset, within the picture.
    RowCopy(Pixels pixels, std::vector<QRect> bands, QThreadPool& helpers)
        : shared_(std::make_shared<Shared>(pixels, std::move(bands), helpers.maxThreadCount())) {
        for (int helper = 0; helper < helpers.maxThreadCount(); ++helper) {
            // Each helper keeps the state alive until it has said that it is done.
            helpers.start([shared = shared_] {
                shared->copyBands();
                if (--shared->helpersLeft == 0) shared->helpersLeft.notify_one();
            });
        }
    }

    /// Copies what is left, or stops the copy; either way returns once no helper touches the frame any more.
    void finish(bool complete) {
        Shared& shared = *shared_;
        if (complete) {
            shared.copyBands();
        } else {
            shared.nextBand = shared.bands.size();
        }
        for (int left = shared.helpersLeft.load(); left != 0; left = shared.helpersLeft.load()) {
            shared.helpersLeft.wait(left);
        }
    }

private:
    struct Shared {
        Shared(Pixels pixels, std::vector<QRect> bands, int helpers)
            : pixels(pixels), bands(std::move(bands)), helpersLeft(helpers) {}

        void copyBands() {
            for (std::size_t band = nextBand++; band < bands.size(); band = nextBand++) {
                const QRect& rect = bands[band];
                const std::size_t bytes = static_cast<std::size_t>(rect.width()) * 4;
                for (int row = rect.top(); row <= rect.bottom(); ++row) {
                    std::memcpy(pixels.to + row * pixels.toStride + rect.left() * 4,
                                pixels.from + (row + pixels.offset.y()) * pixels.fromStride +
                                    (rect.left() + pixels.offset.x()) * 4,
                                bytes);
                }
            }
        }

        const Pixels pixels;
        const std::vector<QRect> bands;
        std::atomic<std::size_t> nextBand{0};
        std::atomic<int> helpersLeft;
    };

    std::shared_ptr<Shared> shared_;
};

void OpeningFrameCover::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal scale = painter.device()->devicePixelRatio();
    hasPainted_ = true;
    const QRect area = event->rect();
    const bool isTrusted = std::exchange(isPictureTrusted_, false);
    if (hasPictureAt(scale)) {
        // The window's frame starts out clear, or has no alpha channel and the content paints it opaque, so copying
        // is the same as blending, and cheaper. The copy goes ahead while the fingerprint is taken, and is undone when
        // that does not match. A picture that nothing is known to have changed goes out at once, and is checked right
        // after the frame.
        const std::unique_ptr<RowCopy> copy = startCopy(painter, *event, scale);
        if (isTrusted) verification_.start(kVerificationDelay, [this, scale] { verifyShownPicture(scale); });
        const bool matches = isTrusted || paintFingerprint(content_, scale) == fingerprint_;
        if (copy) copy->finish(matches);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (matches) {
            if (copy) {
                ++picturesCopiedAsTheyAre_;
            } else {
                painter.drawImage(area.topLeft(), picture_,
                                  QRectF(QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale));
            }
            ++picturesShown_;
            return;
        }
        if (copy) painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // A picture taken now would cost this opening one more copy of the whole window; it is taken once the window has
    // hidden.
    content_.render(&painter, {}, event->region(), QWidget::DrawChildren);
}

std::unique_ptr<OpeningFrameCover::RowCopy> OpeningFrameCover::startCopy(QPainter& painter, const QPaintEvent& event,
                                                                         qreal scale) {
    // Only where the frame is a plain picture of the same kind, met in whole pixels, one to one.
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto& frame = *static_cast<QImage*>(device);
    const QTransform toFrame = painter.deviceTransform();
    if (frame.format() != picture_.format() || toFrame.type() > QTransform::TxScale || toFrame.m11() != scale ||
        toFrame.m22() != scale) {
        return nullptr;
    }
    const QPointF origin = toFrame.map(QPointF());
    const QPoint offset = -origin.toPoint();
    if (QPointF(origin.toPoint()) != origin) return nullptr;
    // What the event paints, and nothing else, cut into bands of rows.
    constexpr int kBandRows = 32;
    std::vector<QRect> bands;
    for (const QRect& rect : event.region()) {
        const QRectF mapped = toFrame.mapRect(QRectF(rect));
        const QRect pixels = mapped.toRect();
        if (QRectF(pixels) != mapped || !frame.rect().contains(pixels) ||
            !picture_.rect().contains(pixels.translated(offset))) {
            return nullptr;
        }
        for (int top = pixels.top(); top <= pixels.bottom(); top += kBandRows) {
            bands.emplace_back(QPoint(pixels.left(), top),
                               QPoint(pixels.right(), std::min(top + kBandRows - 1, pixels.bottom())));
        }
    }
    // Written where the frame's painter writes, which made the frame its own when it began. Asking for writable bits
    // again would count as a change of the image; a frame shared with another image is left to the painter.
    if (!frame.isDetached()) return nullptr;
    const RowCopy::Pixels pixels{.to = const_cast<uchar*>(frame.constBits()),
                                 .toStride = frame.bytesPerLine(),
                                 .from = picture_.constBits(),
                                 .fromStride = picture_.bytesPerLine(),
                                 .offset = offset};
    return std::make_unique<RowCopy>(pixels, std::move(bands), copyHelpers_);
}

bool OpeningFrameCover::hasPictureAt(qreal scale) const {
    return !picture_.isNull() && picture_.devicePixelRatio() == scale &&
           isPictureTranslucent_ == window_.testAttribute(Qt::WA_TranslucentBackground) &&
           picture_.size() == (QSizeF(content_.size()) * scale).toSize();
}

void OpeningFrameCover::takePicture(qreal scale, std::uint64_t fingerprint) {
    const QSize pixels = (QSizeF(content_.size()) * scale).toSize();
    if (picture_.size() != pixels) picture_ = QImage(pixels, kFrameFormat);
    picture_.setDevicePixelRatio(scale);
    isPictureTranslucent_ = window_.testAttribute(Qt::WA_TranslucentBackground);
    picture_.fill(Qt::transparent);
    fingerprint_ = fingerprint;
    content_.render(&picture_, {}, {}, QWidget::DrawChildren);
}

}  // namespace quellio
