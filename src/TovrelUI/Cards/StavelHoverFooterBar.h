#pragma once

#include <functional>

#include <QWidget>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelUI/Cards/HoverFooterBarMetrics.h"
#include "TovrelUI/Kit/AnimatedValue.h"

namespace quellio {

class CardIconPillButton;
class ClipCardNSView;

/// The copy and pin buttons that cover the metadata in the footer of the hovered card. There is one bar, a child of the
/// strip, which moves from card to card. Pointer moves, and clicks beside the buttons, go on to the strip.
class StavelHoverFooterBar final : public QWidget {
public:
    explicit StavelHoverFooterBar(QWidget* strip);

    /// Answers whether the clip was copied; only then does the button confirm it.
    std::function<bool(const ClipRef&)> onCopy;
    std::function<void(const ClipRef&)> onUnpin;
    /// For an unpinned clip; the button anchors the menu.
    std::function<void(const ClipRef&, QWidget& button)> onPinButtonClicked;

    /// Serves the card's clip, or hides for a card without a footer. The card is not kept.
    void show(const ClipCardNSView& card, ClipRef item, bool hasPinboards);
    /// Hides at once and forgets the clip.
    void hide();

    /// Where the origin of the cards' frames lies in the strip. The bar follows as it scrolls.
    void setDocumentOrigin(QPointF origin);
    /// Whether a point, in the coordinates of the cards' frames, lies on a visible button.
    bool hitsButton(QPointF documentPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void copyClicked();
    void pinClicked();
    void confirmCopy();
    void refreshButtons(bool animated);
    void layOutButtons();
    void fadeDidChange();

    CardIconPillButton* copyButton_;
    CardIconPillButton* pinButton_;
    ClipRef item_;
    HoverFooterBarMetrics metrics_;
    QRectF documentFrame_;
    QPointF documentOrigin_;
    bool hasPinboards_ = false;
    bool isRTL_ = false;
    AnimatedValue<qreal> opacity_;
    /// Pending for as long as the copy button says "Copied".
    DelayedCall copiedReset_;
};

}  // namespace quellio
