/*
 * Lays a copy and a pin button over a card's footer. show takes colors and room from the card,
 * works out the bar's frame in document coordinates and refreshes the buttons; setDocumentOrigin
 * turns that frame into a position in the parent. Clicks go to callbacks that the owner sets, and
 * a successful copy changes the copy button for 1.2 seconds. The current clip is set from show
 * until hide, and refreshing the buttons depends on it.
 */
#include "TovrelUI/Cards/StavelHoverFooterBar.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelUI/Cards/CardIconPillButton.h"
#include "TovrelUI/Cards/ClipCardNSView.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio {
namespace {

constexpr qreal kHeight = CardIconPillButton::kSide;
constexpr qreal kCardEdgeInset = 10;
constexpr qreal kPadding = 2;
constexpr qreal kButtonGap = 4;
// The background only has to hide the metadata, and must not cut into the card's border.
constexpr qreal kBackgroundInset = 4;
constexpr qreal kFadeInDuration = 0.11;
constexpr double kConfirmationSeconds = 1.2;

// The last number is the width that layOutButtons gives the button while its title fits.
CardIconPillButton::Content copyContent(bool isConfirmed) {
    if (isConfirmed) return {"checkmark", TovrelL10n::cardActionCopied(), TovrelL10n::cardActionCopied(), 58};
    return {"doc.on.doc", TovrelL10n::cardActionCopy(), "Copy to clipboard", 50};
}

CardIconPillButton::Content pinContent(bool isPinned) {
    if (isPinned) return {"pin.slash", TovrelL10n::cardActionUnpin(), "Unpin from pinboard", 56};
    return {"pin", TovrelL10n::cardActionPin(), toQt(platformText("Pin to pinboard (⌘P)")), 42};
}

}  // namespace

StavelHoverFooterBar::StavelHoverFooterBar(QWidget* strip)
    : QWidget(strip),
      copyButton_(new CardIconPillButton(this)),
      pinButton_(new CardIconPillButton(this)),
      opacity_(1, [this] { fadeDidChange(); }) {
    setMouseTracking(true);
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    // The effect must be installed before this call, which uses it without a null check.
    fadeDidChange();
    copyButton_->onClick = [this] { copyClicked(); };
    pinButton_->onClick = [this] { pinClicked(); };
    QWidget::hide();
}

void StavelHoverFooterBar::show(const ClipCardNSView& card, ClipRef item, bool hasPinboards) {
    const std::optional<HoverFooterBarMetrics> metrics = card.hoverFooterBarMetrics();
    if (!metrics) return hide();
    // A confirmation still pending for the previous clip would otherwise show on the new one. For
    // the same clip, confirmation and hover state are kept.
    if (!item_ || item_->id != item->id) {
        copiedReset_.cancel();
        copyButton_->resetHoverState();
        pinButton_->resetHoverState();
    }
    item_ = std::move(item);
    metrics_ = *metrics;
    hasPinboards_ = hasPinboards;
    isRTL_ = card.currentConfig()->isRTL;

    const QRectF inCard(kCardEdgeInset, card.frame().height() - kPadding - kHeight,
                        metrics_.availableLeftWidth + kPadding, kHeight);
    // Mirroring happens within the card's width, so it has to come before the move to the card's
    // place in the document.
    documentFrame_ = mirrored(inCard, card.frame().width(), isRTL_).translated(card.frame().topLeft());
    setDocumentOrigin(documentOrigin_);
    // Needs the clip, metrics, direction and frame set above, because it also lays the buttons
    // out.
    refreshButtons(false);
    update();
    // A bar that is already showing moves to the next card without fading in again.
    if (!isHidden()) return;
    // Set before the widget is shown, so that it does not appear at full opacity first.
    opacity_.set(0);
    opacity_.animateUnlessMotionIsReduced(1, kFadeInDuration);
    QWidget::show();
}

void StavelHoverFooterBar::hide() {
    // Also keeps the timer from refreshing the buttons once there is no clip.
    copiedReset_.cancel();
    item_ = nullptr;
    opacity_.set(1);
    QWidget::hide();
}

void StavelHoverFooterBar::setDocumentOrigin(QPointF origin) {
    documentOrigin_ = origin;
    // The size is rounded apart from the position, so the bar keeps its pixel size while the
    // origin moves by fractions.
    setGeometry({(documentFrame_.topLeft() + origin).toPoint(), documentFrame_.size().toSize()});
}

bool StavelHoverFooterBar::hitsButton(QPointF documentPoint) const {
    const auto hits = [point = documentPoint - documentFrame_.topLeft()](const QWidget* button) {
        return !button->isHidden() && QRectF(button->geometry()).contains(point);
    };
    return !isHidden() && (hits(copyButton_) || hits(pinButton_));
}

void StavelHoverFooterBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(inset(rect(), 0, kBackgroundInset), metrics_.opaqueBackground);
}

void StavelHoverFooterBar::copyClicked() {
    // A copy of the reference, since the callback may lead to hide, which clears item_.
    const ClipRef clip = item_;
    if (!clip) return;
    if (!onCopy || !onCopy(clip)) return;
    // Copying may have closed the panel, or moved another clip under the pointer.
    if (item_ && item_->id == clip->id) confirmCopy();
}

void StavelHoverFooterBar::pinClicked() {
    const ClipRef clip = item_;
    if (!clip) return;
    if (clip->isPinned()) {
        if (onUnpin) onUnpin(clip);
    } else if (onPinButtonClicked) {
        // The button goes along so that the receiver can place a menu by it.
        onPinButtonClicked(clip, *pinButton_);
    }
}

void StavelHoverFooterBar::confirmCopy() {
    // Started first, because refreshButtons picks the copy button's content by whether this timer
    // is pending. When it runs out, the second refresh brings the usual title back.
    copiedReset_.start(kConfirmationSeconds, [this] { refreshButtons(true); });
    refreshButtons(true);
}

void StavelHoverFooterBar::refreshButtons(bool animated) {
    copyButton_->setContent(copyContent(copiedReset_.isPending()), animated);
    pinButton_->setContent(pinContent(item_->isPinned()), false);
    // An unpinned clip has no use for the button without pinboards. layOutButtons reads this
    // visibility, so it has to run afterwards.
    pinButton_->setVisible(item_->isPinned() || hasPinboards_);
    for (CardIconPillButton* button : {copyButton_, pinButton_}) {
        button->applyStyle(metrics_.foreground, metrics_.pillFill, metrics_.pillHoverFill);
    }
    layOutButtons();
}

/// Where room is short the pin button loses its title first, then the copy button.
void StavelHoverFooterBar::layOutButtons() {
    const qreal barWidth = documentFrame_.width();
    qreal copyWidth = copyButton_->content().titledWidth;
    qreal pinWidth = pinButton_->content().titledWidth;
    const auto fits = [&] {
        return copyWidth + (pinButton_->isHidden() ? 0 : kButtonGap + pinWidth) <= barWidth - 2 * kPadding;
    };
    // Titles of 50 and 42 need 50 + 4 + 42 = 96, so they fit a bar at least 100 wide. While the
    // copy is confirmed the sum is 104, and a bar of 104 drops the pin title for that time.
    if (!fits()) pinWidth = CardIconPillButton::kSide;
    // Checked again with the narrower pin button. If that button is hidden, the first step changed
    // nothing in the sum and the copy button gives way here.
    if (!fits()) copyWidth = CardIconPillButton::kSide;
    copyButton_->setGeometry(mirrored({kPadding, 0, copyWidth, kHeight}, barWidth, isRTL_).toRect());
    pinButton_->setGeometry(
        mirrored({kPadding + copyWidth + kButtonGap, 0, pinWidth, kHeight}, barWidth, isRTL_).toRect());
}

void StavelHoverFooterBar::fadeDidChange() {
    auto* fade = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    fade->setOpacity(opacity_.value());
    // At full opacity the effect is switched off, so the bar paints directly instead of through an
    // offscreen picture.
    fade->setEnabled(opacity_.value() < 1);
}

}  // namespace quellio
