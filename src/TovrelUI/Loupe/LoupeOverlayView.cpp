/*
 * Keeps the loupe's two columns in step with the model. Model changes, appearance changes and the
 * show event lead into refresh(), which compares the present clip, trimmed query and look with
 * those last shown and hands them to both columns only when one differs. The copied state runs
 * beside this: a copy button calls back into the view, which stores the key, starts a one-shot
 * timer and has the details column read the key again.
 */
#include "TovrelUI/Loupe/LoupeOverlayView.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"
#include "TovrelUI/Loupe/LoupeDetailsColumn.h"
#include "TovrelUI/Loupe/LoupePreviewColumn.h"

namespace quellio {
namespace {

constexpr int kPadding = 14;
constexpr int kColumnGap = 18;

// High contrast gets a single stronger line. Otherwise a thin highlight is added one pixel inside
// it, fading from the top edge to nothing at half the height.
void paintBorder(QPainter& painter, const QRectF& rect, const LoupeLook& look) {
    const QColor outer = look.isDark ? white(look.highContrast ? 0.5 : 0.22) : black(look.highContrast ? 0.42 : 0.13);
    strokeRounded(painter, rect, LoupeOverlayView::kCornerRadius, outer, look.highContrast ? 1.5 : 1.0);
    if (look.highContrast) return;
    const QRectF inner = rect.adjusted(1, 1, -1, -1);
    QLinearGradient highlight(inner.topLeft(), QPointF(inner.left(), inner.center().y()));
    highlight.setColorAt(0, white(look.isDark ? 0.14 : 0.75));
    highlight.setColorAt(1, white(0));
    painter.save();
    painter.setPen(QPen(QBrush(highlight), 0.75));
    painter.setBrush(Qt::NoBrush);
    // Half of the 0.75 pen is 0.375, so this inset keeps the whole stroke inside `inner`.
    painter.drawPath(roundedPath(inner.adjusted(0.375, 0.375, -0.375, -0.375), LoupeOverlayView::kCornerRadius - 1));
    painter.restore();
}

}  // namespace

// The callbacks handed to the details column read clip_ and copiedActionKey_, which are declared
// after it and do not exist yet while it is constructed, so its constructor must not call them.
LoupeOverlayView::LoupeOverlayView(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      preview_(new LoupePreviewColumn(model, this)),
      details_(new LoupeDetailsColumn(model,
                                      {.close = [this] { model_.closeLoupe(); },
                                       .copy =
                                           [this](const std::string& key) {
                                               if (!clip_) return false;
                                               // Any key other than "ocr" counts as the colour
                                               // copy; a further copy action needs a case of its
                                               // own here.
                                               const bool copied = key == "ocr" ? model_.copyCleanedOCRText(*clip_)
                                                                                : model_.copyColorRGB(*clip_);
                                               // Only what reached the clipboard is confirmed.
                                               if (copied) flashCopiedAction(key);
                                               return copied;
                                           },
                                       .copiedKey = [this] { return copiedActionKey_; }},
                                      this)) {
    setAccessibleName("Clip preview");
    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // the loupe's frame decides its size, not its content
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kColumnGap);
    layout->addWidget(preview_, 1);
    layout->addWidget(details_, 0);

    copiedReset_.setSingleShot(true);
    copiedReset_.setInterval(kCopiedFlashMilliseconds);
    QObject::connect(&copiedReset_, &QTimer::timeout, this, [this] {
        copiedActionKey_.clear();
        details_->refreshCopiedState();
    });
    modelObservation_ = model_.observe([this] { refresh(); });
    appearanceObservation_ = SystemAppearance::observe([this] { refresh(); });
}

LoupeOverlayView::~LoupeOverlayView() = default;

void LoupeOverlayView::refresh() {
    // A hidden loupe waits until it shows: paging through long texts behind it would cost for nothing.
    if (!isVisible()) return;
    const ClipRef clip = model_.primarySelectedItem();
    std::string query(text::trimmed(model_.searchQuery().text));
    const LoupeLook look = LoupeLook::current();
    // Without hasShown_, a first pass with no clip, no query and default settings would equal the
    // initial members and return before the columns are hidden.
    if (hasShown_ && clip == clip_ && query == searchQuery_ && look == look_) return;
    const auto idOf = [](const ClipRef& shown) { return shown ? std::optional(shown->id) : std::nullopt; };
    // Compared by id, so a changed clip with the same id is shown anew but keeps its copied label.
    const bool clipChanged = hasShown_ && idOf(clip) != idOf(clip_);
    hasShown_ = true;
    clip_ = clip;
    searchQuery_ = std::move(query);
    look_ = look;
    if (clipChanged) resetCopiedFlash();  // a copied label never carries over to another clip
    preview_->setVisible(clip_ != nullptr);
    details_->setVisible(clip_ != nullptr);
    preview_->show(clip_, searchQuery_, look_);
    details_->show(clip_, searchQuery_, look_);
    update();
}

void LoupeOverlayView::flashCopiedAction(const std::string& key) {
    copiedActionKey_ = key;
    // Starting a running timer restarts it: copies at 0 and 800 ms clear the label at 2000 ms, not
    // at 1200.
    copiedReset_.start();
    details_->refreshCopiedState();
}

void LoupeOverlayView::resetCopiedFlash() {
    copiedReset_.stop();
    copiedActionKey_.clear();
    details_->refreshCopiedState();
}

void LoupeOverlayView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget already counts as visible here, so refresh() passes its first check and catches
    // up on what changed meanwhile.
    refresh();
}

void LoupeOverlayView::hideEvent(QHideEvent* event) {
    // A loupe shown again within the flash time must not still claim a copy.
    resetCopiedFlash();
    QWidget::hideEvent(event);
}

void LoupeOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StavelSurfaceBackdrop{.cornerRadius = kCornerRadius}.paint(painter, rect());
    paintBorder(painter, rect(), look_);
}

}  // namespace quellio
