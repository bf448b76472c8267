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
    const std::uint64_t fingerprint = paintFingerprint(content_, scale);
    const QSize pixels = (QSizeF(content_.size()) * scale).toSize();
    if (fingerprint != fingerprint_ || picture_.size() != pixels || picture_.devicePixelRatio() != scale) {
        takePicture(scale, fingerprint);
    }
    // The window's frame starts out clear, so copying is the same as blending, and cheaper.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), picture_, QRectF(QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale));
    hasPainted_ = true;
}

void OpeningFrameCover::takePicture(qreal scale, std::uint64_t fingerprint) {
    const QSize pixels = (QSizeF(content_.size()) * scale).toSize();
    if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(scale);
    picture_.fill(Qt::transparent);
    content_.render(&picture_, {}, {}, QWidget::DrawChildren);
    fingerprint_ = fingerprint;
    ++picturesTaken_;
}

}  // namespace quellio
