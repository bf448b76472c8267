/*
 * Draws the guide's card and places its child widgets: the close button, the reset button and the
 * app tile. There are three faces: granted, and waiting as a tile card or as a wide bar.
 * applyContent() settles which children show, and layout() computes the rectangles from the
 * present content, both for placeChildren() and for paintEvent(), which keeps widgets and painting
 * aligned. setContent() leads to another face, which fades in if the view is visible. Clicks and
 * drags on the children go on to the callbacks in the content.
 */
#include "TovrelUI/PermissionGuide/PermissionGuideView.h"

#include <QEvent>
#include <QPainter>

#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/RoundSymbolButton.h"
#include "TovrelUI/Kit/PressButton.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelMotion.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/PermissionGuide/DraggableAppTile.h"

namespace quellio {
namespace {

using Mode = PermissionGuidePresentationMode;
using Status = PermissionGuideVisualState;

constexpr QSize kDragTileCard{304, 132};
constexpr QSize kPlusBarCard{428, 74};
constexpr qreal kCornerRadius = 14;
constexpr qreal kHorizontalInset = 14;
constexpr qreal kVerticalInset = 12;

constexpr Font kInstructionFont = Font::system(12, FontWeight::semibold);
constexpr Font kFooterFont = Font::system(10.5, FontWeight::medium);
constexpr Font kResetFont = Font::system(10.5, FontWeight::semibold);
constexpr Font kReadyTitleFont = Font::system(13.5, FontWeight::semibold);
constexpr Font kReadyDetailFont = Font::system(11.5);
constexpr int kInstructionLines = 2;

constexpr qreal kTileStackSpacing = 8;
constexpr qreal kHeaderSpacing = 8;
constexpr qreal kHeaderSymbolSize = 14;
constexpr qreal kTileHeight = 46;
constexpr qreal kPlusBarSpacing = 11;
constexpr qreal kPlusBarIconSide = 30;
constexpr qreal kPlusBarTextSpacing = 3;
constexpr qreal kMinimumSpacer = 4;
constexpr qreal kFooterSpacing = 6;
constexpr qreal kStatusDotSide = 6;
constexpr qreal kCloseButtonSide = 20;
constexpr qreal kCloseSymbolSize = 10;
constexpr qreal kGrantedSpacing = 12;
constexpr qreal kSealSize = 24;
constexpr qreal kGrantedTextSpacing = 2;

// The leaving face shrinks from 1 to this scale, and the arriving one grows from it to 1.
constexpr qreal kLeavingScale = 0.97;
constexpr qreal kTransitionSeconds = 0.2;
constexpr qreal kReducedTransitionSeconds = 0.15;
constexpr qreal kSealBounceScale = 1.18;
constexpr qreal kSealBounceSeconds = 0.45;

QColor hexColor(std::string_view code) {
    const RGBColor rgb = ColorCodeClassifier::rgbComponents(code).value_or(RGBColor{});
    return QColor(rgb.red, rgb.green, rgb.blue);
}

/// A title in the accent colour, without a bezel.
class PlainButton final : public PressButton {
public:
    PlainButton(QString title, QWidget* parent) : PressButton(parent), title_(std::move(title)) {
        setAccessibleName(title_);
        // Measured once, here. Rounding up keeps the last letter from being cut, and layout()
        // reads the resulting width to keep room for the button.
        const TextLayout measured(title_, {.font = kResetFont});
        setFixedSize(int(std::ceil(measured.size().width())), int(kResetFont.lineHeight()));
    }

protected:
    void paintLabel(QPainter& painter) override {
        const TextLayout text(title_, {.font = kResetFont, .color = SystemColors::accent()}, rect().size());
        text.paint(painter, {});
    }

private:
    QString title_;
};

QString instructionOf(const PermissionGuideContent& content) {
    // layout() measures this text and paintFace() draws it; both must take it from here, or the
    // measured height would not fit.
    const std::string written = content.mode == Mode::dragTile ? content.permissionCopy.guideDragInstruction()
                                                               : content.permissionCopy.guidePlusInstruction();
    return toQt(platformText(written));
}

}  // namespace

// The rectangles are in the view's own coordinates, before contentScale_. Those that the present
// face does not use keep a size of zero.
struct PermissionGuideView::Layout {
    QRectF card;
    QRectF symbol;  // the arrow of the tile face, or the icon of the bar
    QRectF instruction;
    QRectF statusDot;
    QRectF footerText;
    QRectF resetButton;
    QRectF closeButton;
    QRectF tile;
    QRectF seal;
    QRectF readyTitle;
    QRectF readyDetail;
    bool showsReset = false;
};

PermissionGuideView::PermissionGuideView(PermissionGuideContent content, QWidget* parent)
    : QWidget(parent),
      content_(std::move(content)),
      closeButton_(new RoundSymbolButton({.symbol = {"xmark", kCloseSymbolSize, FontWeight::semibold},
                                          .side = kCloseButtonSide,
                                          .symbolColor = [](bool) { return SystemColors::secondaryLabel(); },
                                          .circleColor =
                                              [](bool) {
                                                  const SystemAppearance& appearance = SystemAppearance::current();
                                                  return withAlpha(SystemColors::secondaryLabel(appearance),
                                                                   appearance.isDark ? 0.18 : 0.12);
                                              }},
                                         TovrelL10n::permissionGuideDismissLabel(), this)),
      resetButton_(new PlainButton(TovrelL10n::permissionGuideResetButton(), this)),
      tile_(new DraggableAppTile(content_.appURL, content_.appIcon, {}, this)),
      transition_(1,
                  [this] {
                      if (!transition_.isAnimating()) leavingFace_ = {};
                      update();
                  }),
      sealScale_(1, [this] { update(); }) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // These three handlers look up the callback when the event comes, so the latest content
    // answers. They call it through a copy, because a callback that leads to setContent() would
    // otherwise destroy the function while it runs.
    closeButton_->onClick = [this] {
        if (const auto dismiss = content_.onDismiss) dismiss();
    };
    resetButton_->onClick = [this] {
        if (const auto reset = content_.onReset) reset();
    };
    tile_->onDragStateChanged = [this](bool isDragging) {
        if (const auto report = content_.onDragStateChanged) report(isDragging);
    };
    resize(cardSize(content_.mode));
    applyContent();
    // The contrast is handed to the tile by applyContent(), so a change in the system's setting
    // has to pass through there again.
    appearanceObserver_ = SystemAppearance::observe([this] {
        applyContent();
        tile_->update();
    });
}

PermissionGuideView::~PermissionGuideView() = default;

QSize PermissionGuideView::cardSize(PermissionGuidePresentationMode mode) {
    return mode == Mode::dragTile ? kDragTileCard : kPlusBarCard;
}

void PermissionGuideView::setContent(PermissionGuideContent content) {
    // Only another status or mode counts as a new face; new wording, icon or callbacks replace the
    // old without a fade.
    const bool changesFace = content.status != content_.status || content.mode != content_.mode;
    if (changesFace && isVisible()) {
        const bool reduceMotion = SystemAppearance::current().reduceMotion;
        // Has to come before content_ is replaced, because grab() paints the view, children
        // included, as it is at this moment.
        leavingFace_ = grab();
        lastTransitionSeconds_ = reduceMotion ? kReducedTransitionSeconds : kTransitionSeconds;
        transition_.set(0);
        transition_.animateTo(1, lastTransitionSeconds_);
    }
    // Compared while content_ still holds the old status; after the move below there would be
    // nothing left to compare with.
    const bool grantedArrives = content.status == Status::granted && content_.status != Status::granted;
    content_ = std::move(content);
    // The seal starts at 1.18 and settles to 1 in 0.45 s. A second granted content in a row
    // matches neither branch, so a bounce under way goes on; going back from granted puts the
    // scale to 1.
    if (grantedArrives && !SystemAppearance::current().reduceMotion) {
        sealScale_.set(kSealBounceScale);
        sealScale_.animateTo(1, kSealBounceSeconds);
    } else if (content_.status != Status::granted) {
        sealScale_.set(1);
    }
    applyContent();
}

void PermissionGuideView::setAccessibilityOptionsOverride(std::optional<AccessibilityDisplayOptions> options) {
    // An override replaces the system's contrast and surface settings together; an empty one goes
    // back to the system's.
    optionsOverride_ = options;
    applyContent();
}

void PermissionGuideView::setContentScale(qreal scale) {
    // The scale acts in paintEvent() only, so the child widgets keep their places and sizes. An
    // equal value causes no repaint.
    if (std::exchange(contentScale_, scale) != scale) update();
}

bool PermissionGuideView::isHighContrast() const {
    return optionsOverride_ ? optionsOverride_->increaseContrast : SystemAppearance::current().increaseContrast;
}

bool PermissionGuideView::hasOpaqueSurface() const {
    const AccessibilityDisplayOptions options =
        optionsOverride_ ? *optionsOverride_ : AccessibilityDisplayOptions::of(SystemAppearance::current());
    return options.prefersOpaqueSurfaces();
}

bool PermissionGuideView::isFaceTransitionRunning() const {
    return transition_.isAnimating();
}

bool PermissionGuideView::isSealBouncing() const {
    return sealScale_.isAnimating();
}

void PermissionGuideView::applyContent() {
    const bool isWaiting = content_.status == Status::waiting;
    tile_->setAppURL(content_.appURL);
    tile_->setAppIcon(content_.appIcon);
    tile_->setHighContrast(isHighContrast());
    tile_->setVisible(isWaiting && content_.mode == Mode::dragTile);
    closeButton_->setVisible(isWaiting);
    // The same test as showsReset in layout(), with waiting added. If the two drifted apart, the
    // footer would keep room for a missing button or run beneath a visible one.
    resetButton_->setVisible(isWaiting && content_.showResetAction && content_.onReset);
    setFixedSize(cardSize(content_.mode));
    // Needed although a new size leads here through resizeEvent(): going from waiting to granted
    // in the same mode keeps the size, so no resize comes, yet the rectangles differ.
    placeChildren();
    update();
}

void PermissionGuideView::resizeEvent(QResizeEvent*) {
    placeChildren();
}

void PermissionGuideView::changeEvent(QEvent* event) {
    // layout() mirrors by the layout direction, so the children have to move when it turns.
    if (event->type() == QEvent::LayoutDirectionChange) placeChildren();
    QWidget::changeEvent(event);
}

void PermissionGuideView::placeChildren() {
    const Layout measures = layout();
    // toAlignedRect() rounds outwards to whole pixels, so no edge is cut: a top of 12.5 with a
    // height of 20 becomes 12 to 33, which is 21 high.
    closeButton_->setGeometry(measures.closeButton.toAlignedRect());
    resetButton_->setGeometry(measures.resetButton.toAlignedRect());
    tile_->setGeometry(measures.tile.toAlignedRect());
}

PermissionGuideView::Layout PermissionGuideView::layout() const {
    Layout result;
    result.card = QRectF(QPointF(), QSizeF(cardSize(content_.mode)));
    const QRectF area = inset(result.card, kHorizontalInset, kVerticalInset);
    const QString instruction = instructionOf(content_);
    const qreal footerHeight = kFooterFont.lineHeight();
    result.showsReset = content_.showResetAction && content_.onReset;

    // The reset button sits at the right end and the text takes what is left. On the tile card,
    // from 14 to 290, the dot ends at 20 and the text starts at 26; a button 60 wide starts at
    // 230, so the text ends at 226 and is 200 wide. A very wide button leaves the text a width of
    // zero, never a negative one.
    const auto layFooter = [&](qreal left, qreal top, qreal right) {
        result.statusDot = QRectF(left, top + (footerHeight - kStatusDotSide) / 2, kStatusDotSide, kStatusDotSide);
        const qreal resetWidth = result.showsReset ? resetButton_->width() : 0;
        result.resetButton = QRectF(right - resetWidth, top, resetWidth, footerHeight);
        const qreal textLeft = result.statusDot.right() + kFooterSpacing;
        const qreal textRight = right - (result.showsReset ? resetWidth + kMinimumSpacer : 0);
        result.footerText = QRectF(textLeft, top, std::max<qreal>(0, textRight - textLeft), footerHeight);
    };
    // Font, wrapping and line limit have to match the drawing in paintFace(), or the text gets too
    // little or too much room.
    const auto instructionHeight = [&](qreal width) {
        return TextLayout(instruction,
                          {.font = kInstructionFont, .lineBreak = LineBreak::wordWrap, .maxLines = kInstructionLines},
                          {width, TextLayout::kUnbounded})
            .size()
            .height();
    };

    if (content_.status == Status::granted) {
        // On the tile card the text starts at 14 + 24 + 12 = 50 and is 290 - 50 = 240 wide. Title
        // and detail are centred as one block, the seal on its own.
        const qreal textLeft = area.left() + kSealSize + kGrantedSpacing;
        const qreal textWidth = area.right() - textLeft;
        const qreal detailHeight =
            TextLayout(TovrelL10n::permissionGuideReadyDetail(),
                       {.font = kReadyDetailFont, .lineBreak = LineBreak::wordWrap, .maxLines = 2},
                       {textWidth, TextLayout::kUnbounded})
                .size()
                .height();
        const qreal textHeight = kReadyTitleFont.lineHeight() + kGrantedTextSpacing + detailHeight;
        const qreal top = centeredTop(area, textHeight);
        result.seal = QRectF(area.left(), centeredTop(area, kSealSize), kSealSize, kSealSize);
        result.readyTitle = QRectF(textLeft, top, textWidth, kReadyTitleFont.lineHeight());
        result.readyDetail =
            QRectF(textLeft, result.readyTitle.bottom() + kGrantedTextSpacing, textWidth, detailHeight);
    } else if (content_.mode == Mode::dragTile) {
        // Only the left edge matters yet: it limits the text to 270 - 4 - 36 = 230, and the height
        // of the text wrapped to that width decides where the stack begins. The top is provisional
        // until moveTop() below.
        result.closeButton = QRectF(area.right() - kCloseButtonSide, area.top(), kCloseButtonSide, kCloseButtonSide);
        const qreal textLeft = area.left() + kHeaderSymbolSize + kHeaderSpacing;
        const qreal textWidth = result.closeButton.left() - kMinimumSpacer - textLeft;
        // The header is at least as high as the close button, so a short instruction cannot let
        // the tile slide under it.
        const qreal headerHeight = std::max(instructionHeight(textWidth), kCloseButtonSide);
        const qreal stackHeight = headerHeight + kTileStackSpacing + kTileHeight + kTileStackSpacing + footerHeight;
        const qreal top = centeredTop(area, stackHeight);
        result.closeButton.moveTop(top);
        // One line high, so the arrow belongs to the first line even when the instruction wraps to
        // two.
        result.symbol = QRectF(area.left(), top, kHeaderSymbolSize, kInstructionFont.lineHeight());
        result.instruction = QRectF(textLeft, top, textWidth, headerHeight);
        result.tile = QRectF(area.left(), top + headerHeight + kTileStackSpacing, area.width(), kTileHeight);
        layFooter(area.left(), result.tile.bottom() + kTileStackSpacing, area.right());
    } else {
        result.symbol = QRectF(area.left(), centeredTop(area, kPlusBarIconSide), kPlusBarIconSide, kPlusBarIconSide);
        result.closeButton = QRectF(area.right() - kCloseButtonSide, centeredTop(area, kCloseButtonSide),
                                    kCloseButtonSide, kCloseButtonSide);
        // The text runs from 14 + 30 + 11 = 55 to 394 - 4 = 390. The footer ends there as well,
        // not at the inset edge as on the tile card, because here the close button is centred over
        // the whole height.
        const qreal textLeft = result.symbol.right() + kPlusBarSpacing;
        const qreal textRight = result.closeButton.left() - kMinimumSpacer;
        const qreal textHeight = instructionHeight(textRight - textLeft);
        const qreal top = centeredTop(area, textHeight + kPlusBarTextSpacing + footerHeight);
        result.instruction = QRectF(textLeft, top, textRight - textLeft, textHeight);
        layFooter(textLeft, result.instruction.bottom() + kPlusBarTextSpacing, textRight);
    }

    // Everything above is computed left to right and turned only here: on the card 304 wide, a box
    // at 14 with a width of 14 moves to 276. A rectangle added to Layout has to join this list, or
    // it stays on the wrong side. The card is its own mirror image.
    if (layoutDirection() == Qt::RightToLeft) {
        const qreal width = result.card.width();
        for (QRectF* rect :
             {&result.symbol, &result.instruction, &result.statusDot, &result.footerText, &result.resetButton,
              &result.closeButton, &result.tile, &result.seal, &result.readyTitle, &result.readyDetail}) {
            *rect = mirrored(*rect, width, true);
        }
    }
    return result;
}

void PermissionGuideView::paintEvent(QPaintEvent*) {
    const SystemAppearance& appearance = SystemAppearance::current();
    const bool isDark = appearance.isDark;
    const bool highContrast = isHighContrast();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Layout measures = layout();
    painter.setTransform(TovrelMotion::centeredScaleTransform(contentScale_, measures.card));

    if (hasOpaqueSurface()) {
        fillRounded(painter, measures.card, kCornerRadius, hexColor(isDark ? "#1E2331" : "#F4F6FA"));
    } else {
        StavelSurfaceBackdrop{.cornerRadius = kCornerRadius}.paint(painter, measures.card, appearance);
    }

    const qreal progress = transition_.value();
    const bool reduceMotion = appearance.reduceMotion;
    // A quarter of the way through, the old face has opacity 0.75 and scale 1 - 0.03 * 0.25 =
    // 0.9925, the new one opacity 0.25 and scale 0.97 + 0.03 * 0.25 = 0.9775. Reduced motion keeps
    // the fade and drops the scaling.
    if (!leavingFace_.isNull() && progress < 1) {
        painter.save();
        painter.setOpacity(1 - progress);
        if (!reduceMotion) {
            // The last argument, true, combines this with the transform already set; without it
            // contentScale_ would be lost for this face.
            painter.setTransform(
                TovrelMotion::centeredScaleTransform(1 - (1 - kLeavingScale) * progress, measures.card), true);
        }
        // The source rectangle is in the picture's own pixels: at a device ratio of 2 a tile card
        // is 608 by 264 there and is drawn into 304 by 132.
        painter.drawPixmap(measures.card, leavingFace_, QRectF(leavingFace_.rect()));
        painter.restore();
    }
    painter.save();
    painter.setOpacity(progress);
    if (!reduceMotion && progress < 1) {
        painter.setTransform(
            TovrelMotion::centeredScaleTransform(kLeavingScale + (1 - kLeavingScale) * progress, measures.card), true);
    }
    paintFace(painter, measures);
    painter.restore();

    // Drawn last and outside the faces' opacity, so the border keeps its strength while they fade.
    const QColor border = isDark ? white(highContrast ? 0.52 : 0.18) : black(highContrast ? 0.42 : 0.12);
    strokeRounded(painter, measures.card, kCornerRadius, border, highContrast ? 1.5 : 1);
}

void PermissionGuideView::paintFace(QPainter& painter, const Layout& measures) const {
    const SystemAppearance& appearance = SystemAppearance::current();
    const QColor primary = SystemColors::label(appearance);
    const QColor secondary = SystemColors::secondaryLabel(appearance);
    const QColor accent = SystemColors::accent(appearance);
    // Mirroring moves only the boxes; the lines inside them need their own alignment to the
    // reading side.
    const TextAlignment alignment = layoutDirection() == Qt::RightToLeft ? TextAlignment::right : TextAlignment::left;

    if (content_.status == Status::granted) {
        painter.save();
        // Scales about the seal's own centre and is undone before the text, so title and detail
        // stand still during the bounce.
        painter.setTransform(TovrelMotion::centeredScaleTransform(sealScale_.value(), measures.seal), true);
        Symbol{"checkmark.seal.fill", kSealSize, FontWeight::semibold}.paint(painter, measures.seal,
                                                                             SystemColors::green(appearance));
        painter.restore();
        TextLayout(TovrelL10n::permissionGuideReadyTitle(),
                   {.font = kReadyTitleFont, .color = primary, .alignment = alignment}, measures.readyTitle.size())
            .paint(painter, measures.readyTitle.topLeft());
        TextLayout(TovrelL10n::permissionGuideReadyDetail(),
                   {.font = kReadyDetailFont,
                    .color = secondary,
                    .alignment = alignment,
                    .lineBreak = LineBreak::wordWrap,
                    .maxLines = 2},
                   measures.readyDetail.size())
            .paint(painter, measures.readyDetail.topLeft());
        return;
    }

    // Without an app icon the bar leaves the icon's square empty, and the text keeps its place.
    if (content_.mode == Mode::dragTile) {
        Symbol{"arrow.up.circle.fill", kHeaderSymbolSize, FontWeight::semibold}.paint(painter, measures.symbol, accent);
    } else if (!content_.appIcon.isNull()) {
        painter.drawImage(aspectFitRect(content_.appIcon.size(), measures.symbol), content_.appIcon);
    }
    TextLayout(instructionOf(content_),
               {.font = kInstructionFont,
                .color = primary,
                .alignment = alignment,
                .lineBreak = LineBreak::wordWrap,
                .maxLines = kInstructionLines},
               measures.instruction.size())
        .paint(painter, measures.instruction.topLeft());
    fillRounded(painter, measures.statusDot, kCapsule, accent);
    TextLayout(TovrelL10n::permissionGuideWaitingFooter(),
               {.font = kFooterFont, .color = secondary, .alignment = alignment}, measures.footerText.size())
        .paint(painter, measures.footerText.topLeft());
}

}  // namespace quellio
