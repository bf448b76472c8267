/*
 * Paints one entry of the stack and turns clicks, drags and drops on it into changes of the model.
 * The clip and the index are given at construction, and the number, the accent of the first row
 * and the texts follow from them. A change of order makes the panel replace its rows, so the
 * handlers that edit the stack work with copies of the id and a reference to the model instead of
 * the row. Hovering swaps the ready caption for the remove button, and painting and button
 * placement share the same measures.
 */
#include "TovrelUI/Stack/StackRow.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/ClipDrop.h"
#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/RoundSymbolButton.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio {
namespace {

constexpr qreal kCornerRadius = 11;
constexpr qreal kHorizontalPadding = 10;
constexpr qreal kVerticalPadding = 8;
constexpr qreal kSpacing = 9;
constexpr qreal kBadgeHeight = 22;
constexpr qreal kBadgePadding = 4;
constexpr qreal kWideBadgePadding = 6;
// Compared with the index, which starts at 0, so the wider padding begins with the number 100.
constexpr int kWideBadgeIndex = 99;
constexpr qreal kSwatchSide = 18;
constexpr qreal kSwatchRadius = 4;
constexpr qreal kTextSpacing = 2;
constexpr qreal kRemoveSide = 24;
constexpr qreal kMinimumSpacer = 4;
constexpr qreal kDragThreshold = 3;
constexpr std::int64_t kPreviewCharacters = 160;
constexpr Font kBadgeFont = Font::system(11, FontWeight::bold);
constexpr Font kFirstTitleFont = Font::system(12, FontWeight::semibold);
constexpr Font kTitleFont = Font::system(12, FontWeight::medium);
constexpr Font kSubtitleFont = Font::system(10.5);
constexpr Font kCaptionFont = Font::system(10, FontWeight::semibold);
const QColor kFallbackSwatch = QColor::fromRgbF(0.31f, 0.27f, 0.9f);

}  // namespace

// The clip must not be null, as its title is read here; StackPanelView skips ids without a clip.
// The title is taken from the member because the parameter has already been moved from when the
// button is made.
StackRow::StackRow(AppModel& model, ClipRef clip, int index, QWidget* parent)
    : QWidget(parent),
      model_(model),
      clip_(std::move(clip)),
      index_(index),
      removeButton_(
          new RoundSymbolButton({.symbol = {"xmark", 10, FontWeight::bold},
                                 .side = kRemoveSide,
                                 .symbolColor = [](bool) { return SystemColors::secondaryLabel(); },
                                 .circleColor = [](bool) { return withAlpha(SystemColors::secondaryLabel(), 0.16); }},
                                TovrelL10n::stackRemoveItem(toQt(clip_->displayTitle())), this)) {
    setAttribute(Qt::WA_Hover);
    setAcceptDrops(true);
    setAccessibleName(toQt(clip_->displayTitle()));
    removeButton_->setToolTip("Remove from Paste Stack");
    removeButton_->hide();
    const Uuid id = clip_->id;
    removeButton_->onClick = [this, id] {
        // The update can make the panel delete this row, and with it the button and this closure.
        // The model is therefore taken out first, and nothing of the row is used after the update.
        AppModel& model = model_;
        model.updatePasteStack([id](PasteStackModel& stack) { stack.remove(id); });
        model.preloadTopOfStack(false);
        // Removing an entry may also change whether the stack is open, so that is read after the
        // removal and passed on.
        callIfSet(model.onStackVisibilityChanged, model.pasteStack().isOpen());
    };
}

// A link or path often differs from others at its end, so the cut goes in the middle and both ends
// stay readable. A title given by the user is ordinary text and is cut at its end.
bool StackRow::truncatesTitleInTheMiddle() const {
    const bool isPathLike =
        clip_->kind == ClipKind::link || clip_->kind == ClipKind::file || clip_->openableFilePath().has_value();
    return isPathLike && clip_->trimmedCustomTitle().empty();
}

// At least as wide as it is high, so one digit sits in a circle. A number 7.1 wide needs 8 + 8 =
// 16 and gets 22; one 20.4 wide at index 99 needs 21 + 12 = 33.
qreal StackRow::badgeWidth() const {
    const qreal padding = index_ >= kWideBadgeIndex ? kWideBadgePadding : kBadgePadding;
    const TextLayout number(QString::number(index_ + 1), {.font = kBadgeFont});
    return std::max(kBadgeHeight, std::ceil(number.size().width()) + 2 * padding);
}

// Normally the app and the summary, or the summary alone without an app name. A custom title hides
// the clip's text, so a preview of that text is shown instead, unless it is empty or would merely
// repeat the title.
std::string StackRow::subtitle(const ClipItem& clip) {
    const std::string_view app = text::trimmed(clip.sourceAppName);
    const std::string summary = clip.metadataSummary();
    const std::string base = app.empty() ? summary : text::concat(app, " · ", summary);
    if (const std::string_view title = clip.trimmedCustomTitle(); !title.empty()) {
        const std::string preview = CardTextPresentation::singleLinePreview(clip.plainText, kPreviewCharacters);
        if (!preview.empty() && preview != title) return preview;
    }
    return base;
}

// Does nothing when either id is missing from the stack or when a clip is dropped on itself.
void StackRow::reorder(AppModel& model, Uuid draggedID, Uuid targetID) {
    const std::vector<Uuid>& ids = model.pasteStack().itemIDs();
    const auto from = std::find(ids.begin(), ids.end(), draggedID);
    const auto target = std::find(ids.begin(), ids.end(), targetID);
    if (from == ids.end() || target == ids.end()) return;  // a clip from elsewhere is not added
    int fromIndex = int(from - ids.begin());
    int toIndex = int(target - ids.begin());
    if (fromIndex == toIndex) return;
    // A clip dragged downwards is given the position after its target, one dragged upwards the
    // target's own. Index 0 dropped on 2 calls move(0, 3), while 3 dropped on 1 calls move(3, 1).
    if (fromIndex < toIndex) ++toIndex;
    model.updatePasteStack([&](PasteStackModel& stack) { stack.move(fromIndex, toIndex); });
    model.preloadTopOfStack(false);
}

// The tallest of badge, button and the two text lines decides. With line heights of 15 and 13 the
// text needs 30, which gives 46 with the padding. Title fonts of the first and later rows have the
// same size.
QSize StackRow::sizeHint() const {
    const qreal height =
        kVerticalPadding * 2 +
        std::max({kBadgeHeight, kRemoveSide, kFirstTitleFont.lineHeight() + kTextSpacing + kSubtitleFont.lineHeight()});
    return {280, int(std::ceil(height))};
}

void StackRow::resizeEvent(QResizeEvent*) {
    removeButton_->move(int(width() - kHorizontalPadding - kRemoveSide), int(centeredTop(rect(), kRemoveSide)));
}

void StackRow::paintEvent(QPaintEvent*) {
    const SystemAppearance& appearance = SystemAppearance::current();
    const bool isDark = appearance.isDark;
    const bool highContrast = prefersHighContrast();
    const bool isFirst = index_ == 0;
    const QColor accent = SystemColors::accent(appearance);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    if (isFirst) {
        fillRounded(painter, bounds, kCornerRadius, withAlpha(accent, isDark ? 0.16 : 0.09));
        strokeRounded(painter, bounds, kCornerRadius, withAlpha(accent, highContrast ? 0.85 : 0.55),
                      highContrast ? 1.5 : 1);
    } else {
        const AccessibilityDisplayOptions options{.increaseContrast = highContrast,
                                                  .reduceTransparency = appearance.reduceTransparency};
        fillRounded(painter, bounds, kCornerRadius, TovrelTokens::Card::surfaceColor(isDark, isHovered_, options));
        strokeRounded(painter, bounds, kCornerRadius, TovrelTokens::Card::hairlineColor(isDark, highContrast),
                      highContrast ? 1 : 0.75);
    }

    // left moves right past each part drawn, and right later moves left, so the text gets what
    // remains. In a row 280 wide with a badge of 22, the text starts at 10 + 22 + 9 = 41, or at 68
    // after a swatch.
    qreal left = kHorizontalPadding;
    const QRectF badge(left, centeredTop(bounds, kBadgeHeight), badgeWidth(), kBadgeHeight);
    fillRounded(painter, badge, kCapsule, isFirst ? accent : withAlpha(SystemColors::secondaryLabel(appearance), 0.16));
    TextLayout(QString::number(index_ + 1),
               {.font = kBadgeFont,
                .color = isFirst ? white() : SystemColors::secondaryLabel(appearance),
                .alignment = TextAlignment::center},
               {badge.width(), kBadgeFont.lineHeight()})
        .paint(painter, {badge.left(), centeredTop(badge, kBadgeFont.lineHeight())});
    left = badge.right() + kSpacing;

    if (clip_->kind == ClipKind::color && clip_->hexColor) {
        const std::optional<RGBColor> rgb = ColorCodeClassifier::rgbComponents(*clip_->hexColor);
        const QRectF swatch(left, centeredTop(bounds, kSwatchSide), kSwatchSide, kSwatchSide);
        fillRounded(painter, swatch, kSwatchRadius, rgb ? QColor(rgb->red, rgb->green, rgb->blue) : kFallbackSwatch);
        strokeRounded(painter, swatch, kSwatchRadius, black(0.15), 0.5);
        left = swatch.right() + kSpacing;
    }

    QString caption;
    if (isFirst && !isHovered_) caption = TovrelL10n::stackReadyCaption();
    qreal right = bounds.width() - kHorizontalPadding;
    if (isHovered_) {
        // Keeps the text clear of the button that resizeEvent places. At a width of 280 the button
        // starts at 246 and the text ends at 270 - 28 = 242.
        right -= kRemoveSide + kMinimumSpacer;
    } else if (!caption.isEmpty()) {
        const TextLayout ready(caption, {.font = kCaptionFont, .color = withAlpha(accent, isDark ? 0.92 : 0.88)});
        const qreal captionWidth = std::ceil(ready.size().width());
        ready.paint(painter, {right - captionWidth, centeredTop(bounds, kCaptionFont.lineHeight())});
        right -= captionWidth + kMinimumSpacer;
    }

    const Font titleFont = isFirst ? kFirstTitleFont : kTitleFont;
    // In a very narrow row the parts at either side could meet; the width is then 0 and not
    // negative.
    const qreal textWidth = std::max<qreal>(0, right - left);
    const qreal textHeight = titleFont.lineHeight() + kTextSpacing + kSubtitleFont.lineHeight();
    const qreal top = centeredTop(bounds, textHeight);
    TextLayout(toQt(clip_->displayTitle()),
               {.font = titleFont,
                .color = SystemColors::label(appearance),
                .lineBreak = truncatesTitleInTheMiddle() ? LineBreak::truncateMiddle : LineBreak::truncateTail},
               {textWidth, titleFont.lineHeight()})
        .paint(painter, {left, top});
    TextLayout(toQt(subtitle(*clip_)), {.font = kSubtitleFont, .color = SystemColors::secondaryLabel(appearance)},
               {textWidth, kSubtitleFont.lineHeight()})
        .paint(painter, {left, top + titleFont.lineHeight() + kTextSpacing});
}

bool StackRow::event(QEvent* event) {
    // These events arrive because the constructor sets WA_Hover.
    if (event->type() == QEvent::HoverEnter) setHovered(true);
    if (event->type() == QEvent::HoverLeave) setHovered(false);
    return QWidget::event(event);
}

void StackRow::setHovered(bool hovered) {
    // exchange stores the new state and returns the old one, so a repeated event causes no
    // repaint.
    if (std::exchange(isHovered_, hovered) == hovered) return;
    removeButton_->setVisible(hovered);
    update();
}

void StackRow::mousePressEvent(QMouseEvent* event) {
    // The base handler is not called, so the press stays accepted here and does not go on to the
    // parent widget.
    if (event->button() == Qt::LeftButton) pressPoint_ = event->position();
}

void StackRow::mouseMoveEvent(QMouseEvent* event) {
    // A drag needs a left press first and then 3 units of straight distance: from (10, 10), moving
    // to (12, 12) is about 2.8 and too short, while (13, 10) starts it.
    if (!pressPoint_ || QLineF(*pressPoint_, event->position()).length() < kDragThreshold) return;
    // Cleared before the drag, so that later moves of the same press do not start another.
    pressPoint_.reset();
    std::unique_ptr<QMimeData> data = ClipDrop::dragProvider(clip_, model_);
    auto* drag = new QDrag(this);  // Qt deletes it once the receiver has fetched the data
    // QDrag takes ownership of the data, hence release().
    drag->setMimeData(data.release());
    drag->setPixmap(grab());
    drag->exec(Qt::CopyAction);  // a move would let a file manager move the user's file
}

void StackRow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    model_.pasteSpecificStackItem(clip_->id);
}

void StackRow::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers the drop only to a widget that accepted the drag on entry.
    if (ClipDrop::accepts(*event->mimeData())) event->acceptProposedAction();
}

void StackRow::dropEvent(QDropEvent* event) {
    // The callback captures the model and the target's id, not the row, because reordering can
    // delete the row. A payload that is not a clip leaves the stack alone.
    AppModel* model = &model_;
    const Uuid targetID = clip_->id;
    const bool accepted = ClipDrop::receive(*event->mimeData(), [model, targetID](ClipDrop::Payload payload) {
        if (payload.kind == ClipDrop::Payload::Kind::clip) reorder(*model, payload.id, targetID);
    });
    if (accepted) event->acceptProposedAction();
}

}  // namespace quellio
