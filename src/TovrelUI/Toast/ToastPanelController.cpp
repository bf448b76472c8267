/*
 * Shows one toast at a time in a window that is kept and reused. present() picks the screen, has
 * the HUD measure its content, places the window, then fades and lifts the capsule in and starts
 * the hide timer. When that runs out, dismiss() plays the exit and hides the window afterwards,
 * whereas hideImmediate() skips the exit. Delayed callbacks carry the generation they were made
 * for and compare it with generation_ and leavingGeneration_, so those of a replaced toast do
 * nothing.
 */
#include "TovrelUI/Toast/ToastPanelController.h"

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QPainter>
#include <QtMath>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Overlay/ToolbarControls.h"

namespace quellio {
namespace {

constexpr Font kMessageFont = Font::system(12.5, FontWeight::semibold);
constexpr Font kActionFont = Font::system(11.5, FontWeight::semibold);
constexpr int kMessageLines = 2;
constexpr qreal kSpacing = 10;
constexpr qreal kLeadingPadding = 16;
constexpr qreal kTrailingPadding = 16;
// In a capsule of the least height with an action, 36, a button 26 high has 5 points above and
// below it, the same as at its right.
constexpr qreal kActionTrailingPadding = 5;
constexpr qreal kVerticalPadding = 6;
constexpr qreal kMinimumHeight = 34;
constexpr qreal kActionMinimumHeight = 36;
constexpr qreal kActionHeight = 26;
constexpr qreal kActionPadding = 11;

constexpr int kLeastWidth = 120;
constexpr int kLeastHeight = 36;
constexpr int kLeastMaxWidth = 240;
constexpr int kMostMaxWidth = 580;
constexpr int kScreenSideRoom = 48;
/// The text may take this much less than the capsule when it wraps.
constexpr int kWrapRoom = 32;
constexpr int kWindowSideMargin = 8;
constexpr int kWindowVerticalMargin = 12;
/// The capsule's bottom edge above the bottom of the visible frame.
constexpr int kBottomOffset = 34;
// Must stay within kWindowVerticalMargin, as the capsule moves inside a window that stands still:
// lowered by 8, it still has 4 of the 12 points beneath it.
constexpr qreal kLift = 8;
/// Between the capsule and the window in front that it stands above.
constexpr int kGapAboveFrontWindow = 12;

constexpr qreal kEntryDuration = 0.16;
constexpr qreal kReplaceDuration = 0.12;
constexpr qreal kExitDuration = 0.13;
constexpr qreal kReducedMotionFade = 0.15;

bool reduceMotion() {
    return SystemAppearance::current().reduceMotion;
}

ToolbarButtonLook actionLook(const QString& title) {
    return {.title = title,
            .titleFont = kActionFont,
            .contentColor = black(),
            .leadingPadding = kActionPadding,
            .trailingPadding = kActionPadding,
            .height = kActionHeight,
            .solidFill = white(SystemAppearance::current().increaseContrast ? 1 : 0.94)};
}

/// Without a compositor the window cannot be see-through around the capsule, so it is cut to the capsule's outline
/// instead of showing the room that the capsule rises in as a plain rectangle.
class ToastWindow final : public OverlayWindow {
public:
    ToastWindow() : OverlayWindow(OverlayRole::toast) {}

    void setCapsule(const QRectF& capsule) {
        // Comes by on every step of the lift animation, so an unchanged capsule leaves the
        // window's shape alone.
        if (capsule == capsule_) return;
        capsule_ = capsule;
        updateShape();
    }

protected:
    QPainterPath outline() const override { return roundedPath(capsule_, kCapsule); }

private:
    QRectF capsule_;
};

}  // namespace

/// The capsule: the message, and the action button when there is one.
class ToastPanelController::HUD final : public QWidget {
public:
    explicit HUD(QWidget* parent) : QWidget(parent), button_(new ToolbarButton(this)) {
        button_->hide();
        button_->onClick = [this] {
            // Calls a copy, because the action may present another toast, and setContent() would
            // then replace onAction_ while it is still running.
            if (const auto action = onAction_) action();
        };
    }

    // Asks whether the button would show within the HUD, not whether it is on screen: present()
    // measures the content before the window is shown, when isVisible() would still be false.
    ToolbarButton* button() const { return button_->isVisibleTo(this) ? button_ : nullptr; }

    void setContent(QString message, std::optional<QString> actionTitle, std::function<void()> onAction) {
        message_ = std::move(message);
        actionTitle_ = std::move(actionTitle);
        onAction_ = std::move(onAction);
        setAccessibleName(message_);
        const bool showsButton = actionTitle_ && onAction_;
        if (showsButton) {
            button_->setLook(actionLook(*actionTitle_));
            button_->setAccessibleName(*actionTitle_);
            button_->resize(button_->sizeHint());
        }
        button_->setVisible(showsButton);
    }

    /// The size that the content asks for, with the message capped at `maxTextWidth` when given.
    QSizeF fittingSize(std::optional<qreal> maxTextWidth) {
        // Kept because messageLayout() chooses between one unwrapped line and wrapped text by it.
        maxTextWidth_ = maxTextWidth;
        const QSizeF text = messageLayout().size();
        const bool hasAction = actionTitle_.has_value();
        // A message 100 wide with a button of 60 gives 16 + 100 + 5 + 10 + 60 = 191.
        qreal width = kLeadingPadding + text.width() + (hasAction ? kActionTrailingPadding : kTrailingPadding);
        qreal height = text.height();
        if (button()) {
            width += kSpacing + button_->sizeHint().width();
            height = std::max(height, kActionHeight);
        }
        height = std::max(height, hasAction ? kActionMinimumHeight : kMinimumHeight);
        // The padding comes on top of the least height, so a toast without an action is at least
        // 34 + 12 = 46 high, and one with an action at least 36.
        if (!hasAction) height += 2 * kVerticalPadding;
        return {width, height};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (!button()) return;
        const QSize size = button_->sizeHint();
        // Uses the same paddings as fittingSize(): in a capsule 191 wide, a button of 60 starts at
        // 126.
        button_->setGeometry(qRound(width() - kActionTrailingPadding - size.width()), (height() - size.height()) / 2,
                             size.width(), size.height());
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const SystemAppearance& appearance = SystemAppearance::current();
        const bool highContrast = appearance.increaseContrast;
        const bool opaque = highContrast || appearance.reduceTransparency;
        fillRounded(painter, rect(), kCapsule, black(opaque ? 0.94 : 0.84));
        strokeRounded(painter, rect(), kCapsule, white(highContrast ? 0.58 : 0.18), highContrast ? 1.25 : 0.75);

        // The text ends one spacing before the button. With the button at 126 that is 116, which
        // leaves from 16 on exactly the 100 that were measured.
        const qreal right = button() ? button_->geometry().left() - kSpacing
                                     : width() - (actionTitle_ ? kActionTrailingPadding : kTrailingPadding);
        const QRectF textBox(kLeadingPadding, 0, right - kLeadingPadding, height());
        const TextLayout layout(message_, attributes(), QSizeF(textBox.width(), TextLayout::kUnbounded));
        const qreal x = actionTitle_ ? textBox.left() : textBox.left() + (textBox.width() - layout.size().width()) / 2;
        layout.paint(painter, {actionTitle_ ? x : textBox.left(), std::floor((height() - layout.size().height()) / 2)});
    }

private:
    // Shared by painting and by the capped measurement, so that both wrap by the same rules and
    // stop after two lines.
    TextAttributes attributes() const {
        return {.font = kMessageFont,
                .color = white(),
                .alignment = actionTitle_ ? TextAlignment::left : TextAlignment::center,
                .lineBreak = LineBreak::wordWrap,
                .maxLines = kMessageLines};
    }

    TextLayout messageLayout() const {
        const qreal width = maxTextWidth_.value_or(TextLayout::kUnbounded);
        // Without a cap the message is measured unwrapped, which lets present() see whether it is
        // too wide for the screen.
        if (!maxTextWidth_) return {message_, {.font = kMessageFont, .lineBreak = LineBreak::clip}};
        return {message_, attributes(), QSizeF(width, TextLayout::kUnbounded)};
    }

    ToolbarButton* button_;
    QString message_;
    std::optional<QString> actionTitle_;
    std::function<void()> onAction_;
    std::optional<qreal> maxTextWidth_;
};

// The callbacks of opacity_ and lift_ use panel_ and hud_, so those two must stay declared before
// them: they are then built first and destroyed last. The window owns the HUD as its Qt parent.
ToastPanelController::ToastPanelController()
    : panel_(std::make_unique<ToastWindow>()),
      hud_(new HUD(panel_.get())),
      opacity_(1, [this] { panel_->setWindowOpacity(opacity_.value()); }),
      lift_(0, [this] { setLift(lift_.value()); }) {
    panel_->setWindowTitle("Quellio");
    setClickThrough(true);
    panel_->resize(320, 60);
    hideTimer_.setSingleShot(true);
}

ToastPanelController::~ToastPanelController() {
    hideTimer_.stop();
    panel_->hide();
}

int ToastPanelController::maxWidth(int visibleFrameWidth) {
    // A frame 1440 wide allows 580 and one of 600 allows 552. The lower limit of 240 wins over the
    // side room on very narrow frames.
    return std::max(kLeastMaxWidth, std::min(visibleFrameWidth - kScreenSideRoom, kMostMaxWidth));
}

QWidget& ToastPanelController::hud() const {
    return *hud_;
}

QWidget* ToastPanelController::actionButton() const {
    return hud_->button();
}

bool ToastPanelController::isShowing() const {
    return panel_->isVisible();
}

void ToastPanelController::present(const QString& message, std::optional<QString> actionTitle,
                                   std::chrono::milliseconds duration, std::function<void()> onAction) {
    if (message.isEmpty()) return;
    // The same message without its action, as a toast that follows it may be, would only take the action away.
    if (isShowing() && !leavingGeneration_ && hasAction_ && !actionTitle && message == message_) return;
    const std::optional<QRect> front = frontWindowFrame ? frontWindowFrame() : std::nullopt;
    // The screen follows the window in front when there is one, otherwise the pointer. The active
    // screen stands in when neither lies on a screen.
    std::optional<Screen> screen = screens::containing(front ? front->center() : QCursor::pos());
    if (!screen) screen = screens::active();
    if (!screen) return;
    message_ = message;
    hasAction_ = actionTitle.has_value();

    // Raised only after the early returns, so a call that changes nothing leaves the current toast
    // with its timer and generation. From here on the callbacks of older toasts no longer match.
    const std::uint64_t generation = ++generation_;
    hideTimer_.stop();
    leavingGeneration_.reset();

    std::function<void()> wrapped;
    if (onAction) {
        // One click takes the toast away at once and runs the action once.
        wrapped = [this, action = std::move(onAction)] {
            // Hiding comes before the action, which may present a toast of its own that must not
            // be hidden again.
            hideImmediate();
            action();
        };
    }
    setClickThrough(!actionTitle);
    hud_->setContent(message, actionTitle, std::move(wrapped));

    const QRect visible = screen->visibleFrame;
    const int widest = maxWidth(visible.width());
    QSizeF fitting = hud_->fittingSize(std::nullopt);
    // Where 580 is the widest, the text is measured again at no more than 548. For a toast without
    // an action, 548 and its two paddings of 16 make 580 again.
    if (fitting.width() > widest) fitting = hud_->fittingSize(widest - kWrapRoom);
    // Rounded up, so that the text does not lose a fraction of a point and wrap differently from
    // how it was measured.
    const QSize hudSize(std::min(std::max(kLeastWidth, qCeil(fitting.width())), widest),
                        std::max(kLeastHeight, qCeil(fitting.height())));
    const QSize windowSize(hudSize.width() + 2 * kWindowSideMargin, hudSize.height() + 2 * kWindowVerticalMargin);
    int x = static_cast<int>(std::round(visible.x() + visible.width() / 2.0 - windowSize.width() / 2.0));
    // This is the window's bottom, not the capsule's: 22 above the frame's bottom edge, and the
    // margin of 12 brings the capsule to 34.
    int bottom = visible.y() + visible.height() - (kBottomOffset - kWindowVerticalMargin);
    // Above the window in front, where it hides none of that window's buttons, when there is room for it.
    const int bottomAboveFront = front ? front->top() - kGapAboveFrontWindow + kWindowVerticalMargin : 0;
    // The window's lower margin fills the gap: with a front window whose top is at 400, the toast
    // window ends at 400 and its capsule at 388. If the top would leave the visible frame, the
    // place near the bottom of the screen stays.
    if (front && bottomAboveFront - windowSize.height() >= visible.top()) {
        x = std::clamp(front->center().x() - windowSize.width() / 2, visible.left(),
                       visible.left() + visible.width() - windowSize.width());
        bottom = bottomAboveFront;
    }

    const bool wasVisible = panel_->isVisible();
    panel_->setGeometry(QRect(QPoint(x, bottom - windowSize.height()), windowSize));
    hud_->resize(hudSize);
    // Run even though the lift has not changed, because the capsule's new size must reach the
    // window's outline.
    setLift(lift_.value());

    const bool reduced = reduceMotion();
    const qreal moveDuration = wasVisible ? kReplaceDuration : kEntryDuration;
    // Only a toast that starts from a hidden window is reset. One that replaces another goes on
    // from the present opacity and lift, so a toast caught halfway through its exit comes back
    // without a jump.
    if (!wasVisible) {
        // Set before show(), as the opacity rests at 1 while hidden and the toast would otherwise
        // flash up before fading in.
        opacity_.set(0);
        lift_.set(reduced ? 0 : 1);
    }
    panel_->show();
    panel_->raise();
    if (reduced) {
        lift_.set(0);
    } else {
        lift_.animateTo(0, moveDuration);
    }
    opacity_.animateTo(1, reduced ? kReducedMotionFade : moveDuration);

    // The timer is reused, so without this every toast would add one more connection to it.
    hideTimer_.disconnect();
    QObject::connect(&hideTimer_, &QTimer::timeout, panel_.get(), [this, generation] { dismiss(generation); });
    hideTimer_.start(duration);
}

bool ToastPanelController::renew(std::uint64_t generation, const QString& message, std::chrono::milliseconds duration) {
    // A toast that is leaving still counts, since its window is visible and its generation
    // unchanged. When present() shows the new words it raises the generation, so a caller that
    // wants to renew again must read generation() anew.
    if (generation != generation_ || !isShowing()) return false;
    if (message.isEmpty()) {
        hideImmediate();
    } else {
        present(message, std::nullopt, duration);
    }
    return true;
}

void ToastPanelController::dismiss(std::uint64_t expectedGeneration) {
    if (expectedGeneration != generation_) return;
    const bool reduced = reduceMotion();
    // Marks the exit. Until it ends, present() no longer ignores the same message without its
    // action, but starts it afresh.
    leavingGeneration_ = expectedGeneration;
    if (!reduced) lift_.animateTo(1, kExitDuration);
    opacity_.animateTo(0, reduced ? kReducedMotionFade : kExitDuration);
    // Rounded up to whole milliseconds, so the wait is not shorter than the fade. With the panel
    // as context, the callback is dropped when the controller and its window are destroyed.
    QTimer::singleShot(std::chrono::milliseconds(qCeil((reduced ? kReducedMotionFade : kExitDuration) * 1000)),
                       panel_.get(), [this, expectedGeneration] {
                           // A newer toast that came during the exit stays.
                           if (leavingGeneration_ != expectedGeneration || expectedGeneration != generation_) return;
                           leavingGeneration_.reset();
                           // Hidden before the opacity goes back to 1, or the faded toast would
                           // appear again for a moment.
                           panel_->hide();
                           setClickThrough(true);
                           opacity_.set(1);
                           lift_.set(0);
                       });
}

void ToastPanelController::hideImmediate() {
    hideTimer_.stop();
    // An exit that is still pending finds no leaving generation and does nothing. The generation
    // itself stays, but renew() fails because the window is hidden.
    leavingGeneration_.reset();
    setClickThrough(true);
    lift_.set(0);
    panel_->hide();
    opacity_.set(1);
}

void ToastPanelController::setClickThrough(bool isClickThrough) {
    isClickThrough_ = isClickThrough;
    panel_->setClickThrough(isClickThrough);
}

void ToastPanelController::setLift(qreal lift) {
    // At a lift of 1 the capsule's top is at 20 in the window, at 0 it is at 12. The outline is
    // taken after the move, so that it follows the capsule.
    hud_->move(kWindowSideMargin, kWindowVerticalMargin + qRound(kLift * lift));
    static_cast<ToastWindow&>(*panel_).setCapsule(hud_->geometry());
}

}  // namespace quellio
