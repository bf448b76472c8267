/*
 * Combines a text field, a clear button, a shortcut hint and a filter toggle in one rounded
 * control whose background, glyph and focus ring it paints itself. Typing, clicks and focus
 * changes are written to the model; `sync` reads the model back and sets the children's looks,
 * their visibility and the flags that painting uses. `paintEvent` draws from a cached picture,
 * which it makes again through `paintShape` when one of the inputs in its key changes.
 */
#include "TovrelUI/Overlay/StavelSearchControlView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/KeyCap.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/ToolbarControls.h"

namespace quellio {
namespace {

constexpr qreal kCornerRadius = 14;
constexpr int kLeadingPadding = 10;
constexpr int kTrailingPadding = 3;
constexpr int kSpacing = 4;
constexpr int kGlyphTrailingPadding = 2;
constexpr int kMinimumFieldWidth = 100;
constexpr int kSmallButtonSide = 24;
// Painted by `paintShape` and not a child widget, so the layout knows nothing of it.
const Symbol kGlyph{"magnifyingglass", 12, FontWeight::semibold};
constexpr Font kFieldFont = Font::system(12.5);

QColor hoverDisc(bool isDark) {
    return isDark ? white(0.14) : black(0.08);
}

// The disc behind the symbol is transparent until the pointer is over the button. Its hover colour
// is fixed when the look is built, so a change between light and dark needs a new look.
ToolbarButtonLook smallRoundLook(const std::string& symbol, qreal size, QColor color, QColor hoveredColor) {
    return {.symbol = symbol,
            .symbolFont = Font::system(size),
            .contentColor = color,
            .hoveredContentColor = hoveredColor,
            .side = kSmallButtonSide,
            .solidFill = QColor(Qt::transparent),
            .hoveredSolidFill = hoverDisc(SystemAppearance::current().isDark)};
}

// The colours are functions of the appearance, so this style, passed once in the constructor, can
// still follow later changes.
KeyCapStyle keyHintStyle() {
    return {.font = Font::system(10, FontWeight::semibold),
            .color =
                [](const SystemAppearance& appearance) {
                    return faded(SystemColors::label(appearance), appearance.increaseContrast ? 0.94 : 0.76);
                },
            .fill =
                [](const SystemAppearance& appearance) {
                    const bool high = appearance.increaseContrast;
                    return appearance.isDark ? white(high ? 0.18 : 0.11) : black(high ? 0.13 : 0.08);
                },
            .horizontalPadding = 5,
            .verticalPadding = 1.5,
            .cornerRadius = 4.5};
}

}  // namespace

StavelSearchControlView::StavelSearchControlView(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      field_(new LineEdit(this)),
      clear_(new ToolbarButton(this)),
      keyHint_(new KeyCap(toQt(platformText("⌘F")), keyHintStyle(), this)),
      filterToggle_(new ToolbarButton(this)) {
    setFixedSize(kWidth, kHeight);

    const QString placeholder = TovrelL10n::searchPlaceholder();
    field_->setFrame(false);
    field_->setFont(kFieldFont.toQFont());
    field_->setPlaceholder(placeholder);
    field_->setAccessibleName(placeholder);
    field_->setMinimumWidth(kMinimumFieldWidth);
    // The control paints its own focus ring, so the one macOS would draw around the field is
    // turned off.
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->installEventFilter(this);
    // `textEdited` reports the user's edits but not `setText`, so the text that `sync` puts in the
    // field does not come back to the model as an edit.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.setSearchText(fromQt(text));
        // The new text may filter out the selected item, so the selection is checked once the text
        // is set.
        model_.ensureValidSelection();
    });

    clear_->setDescription("Clear search (Esc)", "Clear search", "Clears the search query and active filters");
    clear_->onClick = [this] { clearSearch(); };
    filterToggle_->setDescription(toQt(platformText("Toggle filters (⌘F twice)")), "Show filters",
                                  "Toggles the clip type, app, and date filter bar");
    filterToggle_->onClick = [this] { model_.setShowAllFilters(!model_.showAllFilters()); };

    auto* layout = new QHBoxLayout(this);
    // The left margin keeps the painted glyph's place free: 10 before it, its own side, then 2 + 4
    // before the field. It has to agree with where `paintShape` draws the glyph.
    layout->setContentsMargins(kLeadingPadding + qRound(kGlyph.side()) + kGlyphTrailingPadding + kSpacing, 0,
                               kTrailingPadding, 0);
    layout->setSpacing(kSpacing);
    layout->addWidget(field_, 1);
    layout->addWidget(clear_);
    layout->addWidget(keyHint_);
    layout->addWidget(filterToggle_);
    sync();
}

// Looks at the kind, the source app and the date range; neither the search text nor the quick
// filter counts.
bool StavelSearchControlView::hasSecondaryFilter(const SearchQuery& query) {
    return query.kindFilter || query.sourceAppFilter || query.dateRange != DateRangeFilter::anyTime;
}

void StavelSearchControlView::sync() {
    const SearchQuery& query = model_.searchQuery();
    const SystemAppearance& appearance = SystemAppearance::current();
    const bool highContrast = prefersHighContrast(appearance);
    const QColor primary = SystemColors::label(appearance);

    // Set only when different, because `setText` moves the cursor to the end and would disturb
    // someone typing in the middle.
    if (const QString text = toQt(query.text); field_->text() != text) field_->setText(text);
    const QColor placeholder = TovrelTokens::Toolbar::searchPlaceholderColor(appearance.isDark, highContrast);
    // Compared first, since setting a palette makes the field process a palette change and
    // repaint, and `sync` may find nothing new.
    if (QPalette colors = field_->palette(); colors.color(QPalette::Base) != Qt::transparent ||
                                             colors.color(QPalette::Text) != primary ||
                                             colors.color(QPalette::PlaceholderText) != placeholder) {
        colors.setColor(QPalette::Base, Qt::transparent);
        colors.setColor(QPalette::Text, primary);
        colors.setColor(QPalette::PlaceholderText, placeholder);
        field_->setPalette(colors);
    }

    const bool isActive = query.isGlobalSearchActive();
    isFocused_ = model_.isSearchFocused();
    // Engaged is the wider state and colours the glyph; the ring needs focus. A search still
    // active after focus has left shows an accented glyph and no ring.
    isEngaged_ = isFocused_ || isActive;
    // The hint and the clear button are never shown together: idle shows the hint, a focused field
    // without a search shows neither, and an active search shows the clear button.
    clear_->setVisible(isActive);
    keyHint_->setVisible(!isActive && !isFocused_);
    const QColor clearColor = faded(primary, highContrast ? 0.94 : 0.74);
    clear_->setLook(smallRoundLook("xmark.circle.fill", 12, clearColor, faded(primary, 0.94)));

    // A secondary filter keeps the toggle lit even when `showAllFilters` is off.
    const bool ribbonShown = model_.showAllFilters() || hasSecondaryFilter(query);
    const std::string toggleSymbol =
        ribbonShown ? "line.3.horizontal.decrease.circle.fill" : "line.3.horizontal.decrease.circle";
    const QColor toggleColor =
        ribbonShown ? SystemColors::accent(appearance) : faded(primary, highContrast ? 0.94 : 0.76);
    ToolbarButtonLook toggleLook =
        smallRoundLook(toggleSymbol, 13, toggleColor, ribbonShown ? toggleColor : faded(primary, 0.94));
    toggleLook.morphsSymbol = true;
    filterToggle_->setLook(std::move(toggleLook));
    filterToggle_->setAccessibleName(ribbonShown ? "Hide filters" : "Show filters");
    // Only what the control's own shape shows; its children repaint themselves.
    if (PaintedState state{isEngaged_, isFocused_, appearance}; state != paintedState_) {
        paintedState_ = std::move(state);
        update();
    }
}

void StavelSearchControlView::clearSearch() {
    // An empty query drops the filters along with the text. The selection is checked last, against
    // the query as it then stands.
    model_.setSearchQuery({});
    model_.setShowAllFilters(false);
    model_.ensureValidSelection();
}

void StavelSearchControlView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SystemAppearance& appearance = SystemAppearance::current();
    // A picture drawn between device pixels would be resampled and look soft, so the shape is
    // painted directly in that case.
    if (!isOnWholeDevicePixels(painter)) return paintShape(painter, appearance);
    // The control repaints in every frame of the panel's opening, and looks the same in each.
    const qreal scale = deviceScale(painter);
    // A missing accent becomes 0, which is also the value of a fully transparent black;
    // `has_value` in the key tells the two apart.
    const QRgb accent = appearance.accentColor ? appearance.accentColor->rgba() : 0;
    // Whatever `paintShape` depends on has to be in this key, or the control goes on showing an
    // outdated picture. Only the latest picture is kept, so returning to an earlier state paints
    // it again.
    const std::string key = bitmapKey(width(), height(), scale, isEngaged_, isFocused_, appearance.isDark,
                                      appearance.increaseContrast, appearance.reduceTransparency,
                                      appearance.differentiateWithoutColor, appearance.accentColor.has_value(), accent);
    if (key != pictureKey_) {
        picture_ = makeBitmap(size(), scale);
        QPainter picturePainter(&picture_);
        paintShape(picturePainter, appearance);
        picturePainter.end();
        pictureKey_ = key;
    }
    painter.drawImage(QPointF(), picture_);
}

// Used both for the cached picture and for direct painting. The ring is drawn last so that it lies
// over the chrome.
void StavelSearchControlView::paintShape(QPainter& painter, const SystemAppearance& appearance) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const bool highContrast = prefersHighContrast(appearance);
    ToolbarChrome{}.paint(painter, rect(), kCornerRadius, appearance);

    const QColor glyphColor = isEngaged_ ? SystemColors::accent(appearance)
                                         : faded(SystemColors::label(appearance), highContrast ? 0.92 : 0.74);
    kGlyph.paint(painter, QRectF(kLeadingPadding, 0, kGlyph.side(), height()), glyphColor);

    if (isFocused_) {
        strokeRounded(painter, rect(), kCornerRadius,
                      faded(SystemColors::accent(appearance), highContrast ? 0.95 : 0.75), highContrast ? 1.5 : 1.25);
    }
}

bool StavelSearchControlView::eventFilter(QObject* watched, QEvent* event) {
    // A click into the field or out of it tells the model; the model's own changes come back through `sync`.
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool hasFocus = event->type() == QEvent::FocusIn;
        // Reported only when the model disagrees, so a focus change that the model already knows
        // of is not sent to it again.
        if (model_.isSearchFocused() != hasFocus) model_.setSearchFocused(hasFocus);
    }
    // The event is passed on after being noted, so the field still handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

}  // namespace quellio
