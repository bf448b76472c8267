#include "TovrelUI/Panel/OpeningFrameCover.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include "TovrelUI/Kit/PaintFingerprint.h"

namespace quellio {

OpeningFrameCover::OpeningFrameCover(QWidget& window, QWidget& content)
    : QWidget(&window), window_(window), content_(content) {
    // Opaque to Qt, so that nothing under it is painted while it shows: its picture holds all of that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    window_.installEventFilter(this);
    content_.installEventFilter(this);
}

void OpeningFrameCover::arm() {
    hasPainted_ = false;
    setGeometry(content_.geometry());
    show();
    raise();
}

void OpeningFrameCover::disarm() {
    hide();
    hasPainted_ = false;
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

void OpeningFrameCover::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal scale = painter.device()->devicePixelRatio();
    hasPainted_ = true;
    if (hasPictureAt(scale) && paintFingerprint(content_, scale) == fingerprint_) {
        // The window's frame starts out clear, so copying is the same as blending, and cheaper.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect area = event->rect();
        painter.drawImage(area.topLeft(), picture_,
                          QRectF(QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale));
        ++picturesShown_;
        return;
    }
    // A picture taken now would cost this opening one more copy of the whole window.
    content_.render(&painter, {}, event->region(), QWidget::DrawChildren);
    needsPicture_ = true;
}

bool OpeningFrameCover::hasPictureAt(qreal scale) const {
    return !needsPicture_ && picture_.devicePixelRatio() == scale &&
           picture_.size() == (QSizeF(content_.size()) * scale).toSize();
}

void OpeningFrameCover::takePicture(qreal scale, std::uint64_t fingerprint) {
    const QSize pixels = (QSizeF(content_.size()) * scale).toSize();
    if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(scale);
    picture_.fill(Qt::transparent);
    fingerprint_ = fingerprint;
    content_.render(&picture_, {}, {}, QWidget::DrawChildren);
    needsPicture_ = false;
}

}  // namespace quellio
