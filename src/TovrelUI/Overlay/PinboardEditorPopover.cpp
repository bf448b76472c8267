/*
 * Builds the form that creates or edits a pinboard, and draws it as a bubble whose arrow points at
 * an anchor widget, or at the panel when there is none. Typing a name and picking a colour both
 * end in nameDidChange(), which refreshes the preview chip and decides whether the confirm button
 * is enabled. The form does not close itself: cancel() changes the model's presenting or editing
 * state, and submit() calls cancel() before it hands the result to the model. From construction to
 * destruction it is registered with PinboardPopoverKeyboard, and once shown it retries on a timer
 * until its name field has the keyboard.
 */
#include "TovrelUI/Overlay/PinboardEditorPopover.h"

#include <QPainter>
#include <QtMath>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/TovrelInputLimits.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Overlay/FloatingSurface.h"
#include "TovrelUI/Overlay/PinboardPopoverKeyboard.h"

namespace quellio {
namespace {

constexpr int kPadding = 16;
constexpr int kSpacing = 14;
constexpr qreal kCornerRadius = 12;
constexpr int kGapToAnchor = 2;
/// The arrow under the body that points at the tab or the plus.
constexpr qreal kArrowHeight = 8;
constexpr qreal kArrowWidth = 18;
constexpr int kScreenMargin = 8;
constexpr qreal kChipMaxWidth = 140;
constexpr Font kChipFont = Font::system(11, FontWeight::semibold);
constexpr int kSwatchSide = 30;
/// How often, and how far apart, the editor tries to take the keyboard while its window is being mapped.
constexpr int kFocusAttempts = 40;
constexpr int kFocusAttemptInterval = 50;

// The chip, the confirm button and submit() share this rule, so a name of nothing but blanks
// counts as empty in all three.
QString trimmedName(const QString& name) {
    return toQt(text::trimmed(fromQt(name)));
}

// One round colour button. A click leaves its checked state alone; choose() sets that state on the
// whole row, so one swatch is marked at a time.
class Swatch final : public PressButton {
public:
    Swatch(PinboardColor color, QWidget* parent) : PressButton(parent), color_(color) {
        setFixedSize(kSwatchSide, kSwatchSide);
        const QString name = toQt(displayName(color));
        setPlainToolTip(*this, name);
        setAccessibleName(name);
        setCheckable(true);
    }

    PinboardColor color() const { return color_; }

protected:
    void paintLabel(QPainter& painter) override {
        const QColor tint = viewColor(color_);
        const QPointF centre = QRectF(rect()).center();
        if (isChecked()) {
            strokeRounded(painter, QRectF(centre - QPointF(14, 14), QSizeF(28, 28)), kCapsule, withAlpha(tint, 0.65),
                          2);
        }
        fillRounded(painter, QRectF(centre - QPointF(11, 11), QSizeF(22, 22)), kCapsule, tint);
        if (isChecked()) Symbol{"checkmark", 9.5, FontWeight::bold}.paint(painter, rect(), white());
    }

    void nextCheckState() override {}  // the editor decides which swatch is chosen

private:
    PinboardColor color_;
};

}  // namespace

/// The pinboard's tab as it will look: the name, trimmed, on its colour.
class PinboardEditorPopover::Chip final : public QWidget {
public:
    explicit Chip(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

    void setContent(QString text, QColor color) {
        text_ = std::move(text);
        color_ = color;
        // The size policy is fixed, so the chip changes width with its text only if the layout
        // asks for sizeHint() again.
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }

    QSize sizeHint() const override {
        // Text 50 wide gives a chip of 50 + 18 = 68. Text 130 wide would need 148 and is held to
        // 140, which leaves 122 for the text itself.
        const qreal width = std::min(kChipMaxWidth, textWidth(text_, kChipFont) + 2 * kHorizontalPadding);
        return {qCeil(width), qCeil(kChipFont.lineHeight() + 2 * kVerticalPadding)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fillRounded(painter, rect(), kCapsule, color_);
        drawVerticallyCenteredText(painter, inset(rect(), kHorizontalPadding, 0), text_,
                                   {.font = kChipFont, .color = white()});
    }

private:
    static constexpr qreal kHorizontalPadding = 9;
    static constexpr qreal kVerticalPadding = 3.5;

    QString text_;
    QColor color_;
};

// The starting colour is read from existing_, because the parameter has been moved from by then.
// That relies on existing_ being declared before color_.
PinboardEditorPopover::PinboardEditorPopover(AppModel& model, std::optional<Pinboard> existing, QWidget& panel)
    : WindowOverPanel(OverlayRole::popover, panel),
      model_(model),
      existing_(std::move(existing)),
      color_(existing_ ? existing_->color : PinboardColor::indigo),
      chip_(new Chip(this)),
      name_(new TextField("Pinboard name", this)) {
    // One shot at a time: each failed attempt decides whether to arm the next.
    focusTimer_.setSingleShot(true);
    focusTimer_.setInterval(kFocusAttemptInterval);
    connect(&focusTimer_, &QTimer::timeout, this, [this] { tryToTakeKeyboard(); });
    setWindowTitle(existing_ ? "Edit Pinboard" : "New Pinboard");
    setCornerRadius(kCornerRadius);
    setFixedWidth(kWidth);

    auto* title = new Label(existing_ ? "Edit Pinboard" : "New Pinboard",
                            {.font = Font::system(13.5, FontWeight::semibold)}, this);
    name_->setCharacterLimit(TovrelInputLimits::kMaxPinboardNameLength);
    if (existing_) name_->setText(toQt(existing_->name));
    // Connected after the initial text is set, because nameDidChange() uses confirm_, which is
    // created further down.
    name_->onEdit = [this](const QString&) { nameDidChange(); };
    // Return submits from the field; the confirm button takes no key of its own, or one Return would submit twice.
    connect(name_, &QLineEdit::returnPressed, this, [this] { submit(); });

    auto* swatchRow = row(4);
    for (const PinboardColor color : kAllPinboardColors) {
        auto* swatch = new Swatch(color, this);
        swatch->onClick = [this, color] { choose(color); };
        swatches_.push_back(swatch);
        swatchRow->addWidget(swatch);
    }
    swatchRow->addStretch(1);

    const PushButtonStyle cancelStyle{.look = ButtonLook::bordered,
                                      .key = ButtonKey::escape,
                                      .font = Font::system(12, FontWeight::medium),
                                      .height = 27,
                                      .horizontalPadding = 12,
                                      .cornerRadius = kCapsule};
    auto* cancelButton = new PushButton(
        toQt("Cancel"), cancelStyle, [this] { cancel(); }, this);
    const PushButtonStyle confirmStyle{.look = ButtonLook::prominent,
                                       .font = Font::system(12, FontWeight::semibold),
                                       .height = 27,
                                       .horizontalPadding = 14,
                                       .cornerRadius = kCapsule};
    confirm_ = new PushButton(
        existing_ ? "Save" : "Create", confirmStyle, [this] { submit(); }, this);

    auto* colorLabel = new Label(
        "Color", {.font = Font::system(11, FontWeight::semibold), .color = SystemColors::secondaryLabel}, this);
    // The bottom margin is 16 + 8 = 24: the last 8 belong to the arrow, so no control may be laid
    // out there.
    setLayout(padded(QMargins(kPadding, kPadding, kPadding, kPadding + qCeil(kArrowHeight)),
                     column(kSpacing, {row(8, {title, Spacer{6}, chip_}), name_, column(7, {colorLabel, swatchRow}),
                                       row(8, {Spacer(), cancelButton, confirm_})})));
    // Marks the starting swatch and fills the chip. It needs swatches_ and confirm_ in place, and
    // it comes before adjustSize() so that the chip's text counts in the size.
    choose(color_);
    nameDidChange();
    adjustSize();
    PinboardPopoverKeyboard::registerWindow(*this);
}

PinboardEditorPopover::~PinboardEditorPopover() {
    // Runs while the keyboard's pointer to this window is still set, so the registration and any
    // text still waiting are dropped together.
    PinboardPopoverKeyboard::unregisterWindow(*this);
}

QString PinboardEditorPopover::chipText() const {
    return chip_->text();
}

void PinboardEditorPopover::placeOverPanel(QRect panelFrame, QRect visibleFrame) {
    adjustSize();
    // Both frames are in screen coordinates. The panel's frame stands in when no anchor was set or
    // the anchor widget has since been destroyed.
    const QRect anchorFrame = anchor_ ? QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size()) : panelFrame;
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(QPoint(anchorFrame.center().x(), 0));
    // QRect's bottom is the last row inside it: with the anchor's top at 500, the editor's last
    // row is 498.
    frame.moveBottom(anchorFrame.top() - kGapToAnchor);
    const QRect room =
        visibleFrame.marginsRemoved(QMargins(kScreenMargin, kScreenMargin, kScreenMargin, kScreenMargin));
    frame = keptInside(frame, room);
    setGeometry(frame);
    const qreal least = kCornerRadius + kArrowWidth / 2;
    // Measured after the frame was kept on the screen, so the arrow still aims at the anchor when
    // the body had to shift. The limits keep it clear of the rounded corners: least is 12 + 9 =
    // 21, so at a width of 296 the tip stays between 21 and 275. An anchor centred 12 from the
    // left edge gets its arrow at 21.
    arrowX_ = std::clamp<qreal>(anchorFrame.center().x() - frame.left(), least, frame.width() - least);
    // outline() is built from arrowX_ and the window's size, so both must be final by now.
    updateShape();
    update();
}

QPainterPath PinboardEditorPopover::outline() const {
    QPainterPath shape = roundedPath(QRectF(0, 0, width(), height() - kArrowHeight), kCornerRadius);
    QPainterPath arrow;
    const qreal base = height() - kArrowHeight - 1;  // overlaps the body, so the two make one shape
    arrow.moveTo(arrowX_ - kArrowWidth / 2, base);
    arrow.lineTo(arrowX_, height());
    arrow.lineTo(arrowX_ + kArrowWidth / 2, base);
    arrow.closeSubpath();
    return shape.united(arrow);
}

// Creates or saves the pinboard. Return in the field arrives here without passing the confirm
// button, so an empty name has to be refused again.
void PinboardEditorPopover::submit() {
    const QString trimmed = trimmedName(name_->text());
    if (trimmed.isEmpty()) return;
    const std::string entered = fromQt(trimmed);
    // An unchanged name is kept whole, even one longer than a new name may be.
    const std::string name = existing_ && entered == existing_->name
                                 ? entered
                                 : TovrelInputLimits::clamp(entered, TovrelInputLimits::kMaxPinboardNameLength);
    // Copies of what is needed later: cancel() may lead to this editor being destroyed, so nothing
    // after it may touch a member.
    AppModel& model = model_;
    const std::optional<Pinboard> existing = existing_;
    const PinboardColor color = color_;
    // Taken before closing, which forgets them.
    const std::vector<Uuid> pinning = model.newPinboardPinTargetIDs();
    // Closing first: the model's answer may replace this editor.
    cancel();
    if (existing) {
        model.updatePinboard(existing->id, name, color);
    } else {
        model.createPinboard(name, color, pinning);
    }
}

void PinboardEditorPopover::cancel() {
    if (existing_) {
        // Compared by id, so that cancelling an editor whose pinboard is no longer the one being
        // edited does not close the editor of another.
        if (model_.editingPinboard() && model_.editingPinboard()->id == existing_->id) {
            model_.setEditingPinboard(std::nullopt);
        }
    } else {
        model_.setPresentingNewPinboard(false);
    }
}

void PinboardEditorPopover::choose(PinboardColor color) {
    color_ = color;
    // The cast holds because the constructor puts nothing but Swatch objects into swatches_.
    for (PressButton* swatch : swatches_) swatch->setChecked(static_cast<Swatch*>(swatch)->color() == color);
    nameDidChange();
}

void PinboardEditorPopover::nameDidChange() {
    const QString trimmed = trimmedName(name_->text());
    // "Untitled" is for the preview alone. submit() reads the field, so the placeholder is not
    // saved as a name.
    chip_->setContent(trimmed.isEmpty() ? "Untitled" : trimmed, viewColor(color_));
    confirm_->setEnabled(!trimmed.isEmpty());
}

void PinboardEditorPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFloatingSurface(painter, outline());
}

void PinboardEditorPopover::showEvent(QShowEvent* event) {
    WindowOverPanel::showEvent(event);
    // The window manager maps the window a moment later; until then the field cannot take the keyboard.
    focusAttemptsLeft_ = kFocusAttempts;
    tryToTakeKeyboard();
}

void PinboardEditorPopover::tryToTakeKeyboard() {
    // Another editor may have registered since; this one then stops, so that the two do not pull
    // the focus back and forth.
    if (PinboardPopoverKeyboard::window() != this) return;
    // A focused field is not enough while the window is inactive, so the attempt is repeated.
    // Repeating is harmless to the text, as waiting characters are inserted once and then gone.
    if (isVisible() && PinboardPopoverKeyboard::focusNameField(*this) && isActiveWindow()) return;
    if (--focusAttemptsLeft_ > 0) focusTimer_.start();
}

}  // namespace quellio
