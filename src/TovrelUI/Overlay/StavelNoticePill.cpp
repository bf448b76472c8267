/*
 * Turns a shortcut registration report into a notice and draws that notice as a capsule in a row
 * of its own. The outer widget centres the capsule and paints its shadow, while the nested widget
 * holds the label, the button and the tone and paints the tinted surface. Content comes in through
 * setContent() and a press goes out through onAction. Surface colours are read from the system
 * appearance at each paint, but the button's colours are settled in setContent(), so it has to be
 * called again after an appearance change.
 */
#include "TovrelUI/Overlay/StavelNoticePill.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Shadow.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/ToolbarControls.h"

namespace quellio {
namespace {

constexpr int kRowPadding = 18;
constexpr int kBottomPadding = 8;
constexpr int kCompactBottomPadding = 6;
constexpr int kPillHeight = 30;
constexpr int kLeadingPadding = 11;
// Equals the gap above and below the button, (30 - 24) / 2 = 3, so the button sits evenly in the
// capsule's round end.
constexpr int kTrailingPadding = 3;
constexpr int kSpacing = 8;
constexpr int kButtonHeight = 24;
constexpr int kButtonPadding = 10;
constexpr Font kMessageFont = Font::system(11.5, FontWeight::medium);
constexpr Font kButtonFont = Font::system(11, FontWeight::semibold);

/// How the pill's colours read for one appearance.
struct NoticeLook {
    bool isDark;
    bool highContrast;
    bool solidSurface;

    static NoticeLook current() {
        const SystemAppearance& appearance = SystemAppearance::current();
        const bool highContrast = appearance.increaseContrast;
        // Increased contrast implies a solid surface, even where transparency is not reduced.
        return {appearance.isDark, highContrast, highContrast || appearance.reduceTransparency};
    }
};

QColor toneColor(StavelNoticePill::Tone tone) {
    return tone == StavelNoticePill::Tone::warning ? SystemColors::orange() : SystemColors::red();
}

/// The look of the action button, which follows the pointer.
ToolbarButtonLook actionLook(const QString& title) {
    // Read once: the returned look holds finished colours and does not follow the appearance until
    // it is built again.
    const NoticeLook look = NoticeLook::current();
    const QColor fill = look.isDark ? white(look.highContrast ? 0.18 : 0.13) : white();
    const QColor hoveredFill = look.isDark ? white(0.22) : colorFromHex("#F4F6FA");
    // The minimum width equals the height, so a very short title cannot make the button narrower
    // than it is tall.
    return {.title = title,
            .titleFont = kButtonFont,
            .contentColor = TovrelTokens::Card::primaryTextColor(look.isDark),
            .leadingPadding = kButtonPadding,
            .trailingPadding = kButtonPadding,
            .height = kButtonHeight,
            .minimumWidth = kButtonHeight,
            .solidFill = fill,
            .hoveredSolidFill = hoveredFill,
            .ring = look.isDark ? white(look.highContrast ? 0.55 : 0.18) : black(look.highContrast ? 0.45 : 0.12),
            .ringWidth = look.highContrast ? 1.0 : 0.5};
}

}  // namespace

// No warning gives no value, which is what makes the overlay hide the whole row.
std::optional<StavelNotice> StavelNotice::of(const HotkeyRegistrationReport& report) {
    std::optional<std::string> warning = report.shortMenuWarning();
    if (!warning) return std::nullopt;
    return StavelNotice{platformText(*warning)};
}

QString StavelNotice::actionTitle() const {
    return TovrelL10n::fixInSettings();
}

// The outer class writes these members directly. Since tone_ is read only while painting, whoever
// changes it must also call update().
class StavelNoticePill::Pill final : public QWidget {
public:
    explicit Pill(QWidget* parent)
        : QWidget(parent), message_(new Label({}, {.font = kMessageFont}, this)), button_(new ToolbarButton(this)) {
        setFixedHeight(kPillHeight);
        // Maximum lets the capsule shrink below its size hint but not grow past it, so spare width
        // goes to the row's stretches and a long message gives way.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        auto* layout = new QHBoxLayout(this);
        // The symbol is painted, not laid out, so the left margin keeps its place free: 11 of
        // padding, the symbol's rounded side, then 8 before the message.
        layout->setContentsMargins(kLeadingPadding + qRound(symbol_.side()) + kSpacing, 0, kTrailingPadding, 0);
        layout->setSpacing(kSpacing);
        layout->addWidget(message_, 1);
        layout->addWidget(button_);
    }

    Label* message_;
    ToolbarButton* button_;
    Symbol symbol_{"exclamationmark.triangle.fill", 11, FontWeight::semibold};
    Tone tone_ = Tone::error;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const NoticeLook look = NoticeLook::current();
        const QColor tone = toneColor(tone_);
        const QRectF bounds = rect();
        const QColor base = look.isDark ? withAlpha(colorFromHex("#1E2331"), look.solidSurface ? 1 : 0.76)
                                        : white(look.solidSurface ? 1 : 0.86);
        fillRounded(painter, bounds, kCapsule, base);
        // The tint is laid over the base as a faint wash, from 0.09 in light mode to 0.2 in dark
        // mode with increased contrast.
        const qreal wash = look.isDark ? (look.highContrast ? 0.2 : 0.14) : (look.highContrast ? 0.14 : 0.09);
        fillRounded(painter, bounds, kCapsule, withAlpha(tone, wash));
        const qreal borderOpacity = look.highContrast ? 0.85 : look.isDark ? 0.38 : 0.34;
        strokeRounded(painter, bounds, kCapsule, withAlpha(tone, borderOpacity), look.highContrast ? 1.25 : 0.75);
        symbol_.paint(painter, QRectF(kLeadingPadding, 0, symbol_.side(), height()), tone);
        // A child paints after its parent, so this shadow ends up beneath the button.
        if (!look.isDark) {
            Shadow{.color = black(0.05), .radius = 1.5, .offsetY = 0.5}.paint(painter, button_->geometry(), kCapsule);
        }
    }
};

StavelNoticePill::StavelNoticePill(QWidget* parent) : QWidget(parent), pill_(new Pill(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kRowPadding, 0, kRowPadding, kBottomPadding);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(pill_);
    layout->addStretch(1);
    // The callback is looked up at each press, so it may be set later or left empty. Calling a
    // copy keeps it alive even if the action replaces onAction.
    pill_->button_->onClick = [this] {
        if (const auto action = onAction) action();
    };
    pill_->message_->setColor(
        [](const SystemAppearance& appearance) { return TovrelTokens::Card::primaryTextColor(appearance.isDark); });
}

void StavelNoticePill::setContent(const QString& message, const QString& actionTitle, Tone tone) {
    pill_->message_->setText(message);
    pill_->button_->setLook(actionLook(actionTitle));
    pill_->button_->setAccessibleName(actionTitle);
    pill_->tone_ = tone;
    pill_->update();
}

// Only the bottom margin changes: the row goes from 30 + 8 = 38 high to 30 + 6 = 36.
void StavelNoticePill::setCompactMode(bool isCompactMode) {
    layout()->setContentsMargins(kRowPadding, 0, kRowPadding, isCompactMode ? kCompactBottomPadding : kBottomPadding);
}

QString StavelNoticePill::message() const {
    return pill_->message_->text();
}

ToolbarButton& StavelNoticePill::actionButton() const {
    return *pill_->button_;
}

void StavelNoticePill::paintEvent(QPaintEvent*) {
    // The shadow lies outside the pill, so the row paints it.
    if (NoticeLook::current().isDark) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = black(NoticeLook::current().solidSurface ? 0.08 : 0.06);
    // The capsule is a direct child, so its geometry is already in this widget's coordinates, and
    // it paints on top of the shadow.
    Shadow{.color = color, .radius = 4, .offsetY = 1}.paint(painter, pill_->geometry(), kCapsule);
}

}  // namespace quellio
