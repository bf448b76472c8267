/*
 * Fills one rectangle with either the card strip or a placeholder, depending on what the model has
 * to show. `sync` gets the state from `emptyStateFor`, switches the visibility of the two
 * children, has `EmptyStateView::present` fill in the placeholder when it is needed, and then
 * places both. The placeholder's widgets are built once; `present` only restyles them, reading
 * compact mode, appearance and colors afresh on each call. Their buttons change the model and
 * leave the view alone, so the result appears when `sync` runs again.
 */
#include "TovrelUI/Overlay/StavelCardStripHost.h"

#include <QBoxLayout>
#include <QPainter>
#include <QtMath>

#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/KeyCap.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"
#include "TovrelUI/Strip/StavelCardStripRepresentable.h"

namespace quellio {
namespace {

constexpr int kSidePadding = 24;
constexpr int kHighContrastStripInset = 6;

/// The measures of the empty states, which the panel's compact form makes smaller.
struct EmptyStateMetrics {
    int spacing;
    int textSpacing;
    Font titleFont;
    Font subtitleFont;
    Font tipFont;
    int badgeDiameter;
    qreal badgeSymbolSize;
    int buttonRowTopPadding;
    int buttonHeight;

    // Both lists fill the struct by position, so a field added or moved above has to be added or
    // moved in each of them. `spacing` lies between badge and text: across in the compact row
    // (12), down in the regular column (10).
    static EmptyStateMetrics of(bool isCompact) {
        if (isCompact) {
            return {12, 2, Font::system(13, FontWeight::semibold), Font::system(11.5), Font::system(10.5), 28, 13,
                    0,  26};
        }
        return {10, 6, Font::system(14, FontWeight::semibold), Font::system(12), Font::system(11), 44, 18, 2, 28};
    }
};

/// The round badge at the head of an empty state.
class Badge final : public QWidget {
public:
    // The badge reports no size of its own until `setContent` fixes one.
    explicit Badge(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

    // Repaints explicitly, because a new tint at an unchanged diameter causes no resize that would
    // do it.
    void setContent(std::string symbol, QColor tint, QColor background, int diameter, qreal symbolSize) {
        symbol_ = {std::move(symbol), symbolSize, FontWeight::semibold};
        tint_ = tint;
        background_ = background;
        setFixedSize(diameter, diameter);
        update();
    }

protected:
    // The widget is square, so the capsule shape comes out as a circle.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fillRounded(painter, rect(), kCapsule, background_);
        symbol_.paint(painter, rect(), tint_);
    }

private:
    Symbol symbol_;
    QColor tint_;
    QColor background_;
};

/// A capsule button of the empty pinboard, with the key that does the same in the panel beside its title.
class KeyedButton final : public PressButton {
public:
    struct Look {
        std::string symbol;
        Font titleFont;
        QColor content;
        QColor fill;
        KeyCapStyle keyCap;
        int height = 28;
    };

    // Only the title becomes the accessible name; the key is merely painted.
    KeyedButton(QString title, QString keys, QWidget* parent)
        : PressButton(parent), title_(std::move(title)), keys_(std::move(keys)) {
        setAccessibleName(title_);
    }

    // The look decides the size as well as the picture, so the layout is told to ask for
    // `sizeHint` again, and a repaint covers looks that differ only in color.
    void setLook(Look look) {
        look_ = std::move(look);
        updateGeometry();
        update();
    }

    // Adds up the same pieces that `paintLabel` walks through, so the two have to change together.
    // A title 100 wide with a cap 24 wide gives 24 + 100 + 6 + 24 = 154, and a symbol with a side
    // of 12 brings it to 170. Rounding up keeps a fraction of a pixel from cutting the content.
    QSize sizeHint() const override {
        qreal width =
            2 * kPadding + textWidth(title_, look_.titleFont) + kSpacing + look_.keyCap.sizeFor(keys_).width();
        if (!look_.symbol.empty()) width += symbol().side() + kSymbolGap;
        return {qCeil(width), look_.height};
    }

protected:
    // `x` moves from left to right past each piece. With a symbol of side 12 and a title 100 wide,
    // the symbol starts at 12, the title at 28 and the key cap at 134.
    void paintLabel(QPainter& painter) override {
        fillRounded(painter, rect(), kCapsule, look_.fill);
        qreal x = kPadding;
        if (!look_.symbol.empty()) {
            symbol().paint(painter, {x, 0, symbol().side(), qreal(height())}, look_.content);
            x += symbol().side() + kSymbolGap;
        }
        const qreal titleWidth = textWidth(title_, look_.titleFont);
        drawVerticallyCenteredText(painter, {x, 0, titleWidth, qreal(height())}, title_,
                                   {.font = look_.titleFont, .color = look_.content});
        x += titleWidth + kSpacing;
        const QSizeF cap = look_.keyCap.sizeFor(keys_);
        look_.keyCap.paint(painter, {{x, (height() - cap.height()) / 2}, cap}, keys_);
    }

private:
    static constexpr qreal kPadding = 12;
    static constexpr qreal kSpacing = 6;
    static constexpr qreal kSymbolGap = 4;

    // Built on demand from the look, so the symbol follows the size and weight of the title's
    // font.
    Symbol symbol() const { return {look_.symbol, look_.titleFont.size, look_.titleFont.weight}; }

    QString title_;
    QString keys_;
    Look look_;
};

}  // namespace

std::optional<std::string> StavelEmptyStateTip::text(const HotkeyBinding& activateStavel,
                                                     const HotkeyRegistrationReport& hotkeyStatus) {
    // Naming a shortcut that failed to register would mislead, so there is no text and the caller
    // keeps its line hidden.
    if (hotkeyStatus.stavelShortcutFailed()) return std::nullopt;
    return "Press " + shortcutLabel(activateStavel) + " to open the Stavel anytime.";
}

// One set of widgets serves the three empty states. The widgets are children of this view and are
// freed with it, which is why plain pointers suffice.
class StavelCardStripHost::EmptyStateView final : public QWidget {
public:
    explicit EmptyStateView(AppModel& model, QWidget* parent)
        : QWidget(parent),
          model_(model),
          outer_(new QBoxLayout(QBoxLayout::TopToBottom, this)),
          text_(new QVBoxLayout),
          buttons_(new QHBoxLayout),
          badge_(new Badge(this)),
          title_(new Label({}, {}, this)),
          subtitle_(new Label({}, {}, this)),
          tip_(new Label({}, {}, this)),
          clearSearch_(new PushButton(
              "Clear Search", {.size = ControlSize::small}, [this] { clearSearch(); }, this)),
          backToClipboard_(new KeyedButton("Back to Clipboard", toQt(platformText("⌘G")), this)),
          newTextClip_(new KeyedButton("New Text Clip", toQt(platformText("⌘N")), this)) {
        outer_->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
        // The equal stretches before and after the content keep it in the middle, whichever way
        // `present` turns the layout.
        outer_->addStretch(1);
        outer_->addWidget(badge_);
        outer_->addLayout(text_);
        outer_->addStretch(1);
        for (QWidget* line :
             {static_cast<QWidget*>(title_), static_cast<QWidget*>(subtitle_), static_cast<QWidget*>(tip_)}) {
            text_->addWidget(line);
        }
        // `text_` and `buttons_` are created without a parent; adding them to an outer layout is
        // what gives them an owner.
        text_->addLayout(buttons_);
        buttons_->setSpacing(8);
        buttons_->addWidget(clearSearch_);
        buttons_->addWidget(backToClipboard_);
        buttons_->addWidget(newTextClip_);
        // Shown in the panel, the keys that the caps name: the buttons carry none themselves.
        backToClipboard_->onClick = [this] { model_.selectTab(std::nullopt); };
        newTextClip_->onClick = [this] { model_.setPresentingNewItem(true); };
        // A click on this button leaves the keyboard focus where it was.
        clearSearch_->setFocusPolicy(Qt::NoFocus);
    }

    // Expects a state that matches the model: `emptyPinboard` dereferences the active pinboard.
    // Everything that differs between states has to be set here, since the widgets still carry
    // what the previous call left.
    void present(EmptyState state) {
        const EmptyStateMetrics metrics = EmptyStateMetrics::of(model_.isCompactMode());
        const bool isCompact = model_.isCompactMode();
        const bool isDark = SystemAppearance::current().isDark;
        // These are plain colors, computed now. The badge and the button fills keep them until the
        // next call, so a change of appearance reaches them only through another `present`.
        const QColor secondary = SystemColors::secondaryLabel();
        const QColor accent = SystemColors::accent();

        // The same layout serves both forms: compact puts the badge to the left of the text,
        // regular puts it above. The alignments below have to turn along with it.
        outer_->setDirection(isCompact ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        outer_->setSpacing(metrics.spacing);
        const Qt::Alignment textAlignment = isCompact ? Qt::AlignLeft : Qt::AlignHCenter;
        outer_->setAlignment(badge_, isCompact ? Qt::AlignVCenter : Qt::AlignHCenter);
        outer_->setAlignment(text_, isCompact ? Qt::AlignVCenter : Qt::AlignHCenter);
        text_->setSpacing(metrics.textSpacing);
        for (QWidget* line :
             {static_cast<QWidget*>(title_), static_cast<QWidget*>(subtitle_), static_cast<QWidget*>(tip_)}) {
            text_->setAlignment(line, textAlignment);
        }
        text_->setAlignment(buttons_, textAlignment);
        buttons_->setContentsMargins(0, metrics.buttonRowTopPadding, 0, 0);

        const LabelStyle titleStyle{.font = metrics.titleFont};
        const LabelStyle subtitleStyle{.font = metrics.subtitleFont, .color = SystemColors::secondaryLabel};
        title_->setLabelStyle(titleStyle);
        subtitle_->setLabelStyle(subtitleStyle);
        tip_->setLabelStyle({.font = metrics.tipFont, .color = SystemColors::secondaryLabel});

        clearSearch_->setVisible(state == EmptyState::noMatch);
        backToClipboard_->setVisible(state == EmptyState::emptyPinboard);
        newTextClip_->setVisible(state == EmptyState::emptyPinboard);
        // Hidden first, as only the empty history may show it again. Otherwise the tip would
        // linger when the state moves on to another one.
        tip_->setVisible(false);

        switch (state) {
            case EmptyState::noMatch: {
                badge_->setContent("magnifyingglass", secondary, faded(secondary, 0.12), metrics.badgeDiameter,
                                   metrics.badgeSymbolSize);
                title_->setText("No matching clips");
                // The count decides the wording: at 0 the user is advised to change the search,
                // while from 1 on the subtitle reports the pending number instead.
                const int pending = model_.pendingOCRCount();
                subtitle_->setText(pending < 1 ? "Try another keyword or clear active filters."
                                               : TovrelL10n::ocrPendingCount(pending));
                break;
            }
            case EmptyState::emptyPinboard: {
                // `emptyStateFor` answers `emptyPinboard` only after finding an active pinboard,
                // and `sync` calls straight on from there, so there is one to copy.
                const Pinboard pinboard = *model_.activePinboard();
                const QColor tint = viewColor(pinboard.color);
                const QString name = toQt(pinboard.name);
                badge_->setContent("pin.fill", tint, faded(tint, 0.14), metrics.badgeDiameter, metrics.badgeSymbolSize);
                title_->setText("No clips in " + name + " yet");
                // Only the fixed words pass through `platformText`; the pinboard's name is joined
                // on afterwards and stays out of that step.
                subtitle_->setText(toQt(platformText("Right-click any clip and choose Pin to → ")) + name +
                                   ", or drag it onto this tab.");
                const Font keyFont = Font::system(10, FontWeight::semibold);
                backToClipboard_->setLook({.titleFont = Font::system(12, FontWeight::semibold),
                                           .content = white(),
                                           .fill = accent,
                                           .keyCap = {.font = keyFont,
                                                      .color = fixedColor(white()),
                                                      .fill = fixedColor(white(0.22)),
                                                      .horizontalPadding = 5,
                                                      .verticalPadding = 1.5,
                                                      .cornerRadius = 4},
                                           .height = metrics.buttonHeight});
                // The only one of the two with a symbol, so its width includes the symbol and the
                // gap after it.
                newTextClip_->setLook({.symbol = "plus",
                                       .titleFont = Font::system(12, FontWeight::medium),
                                       .content = SystemColors::label(),
                                       .fill = ink(isDark, 0.1, 0.065),
                                       .keyCap = {.font = keyFont,
                                                  .color = SystemColors::secondaryLabel,
                                                  .fill = inkWash(0.1, 0.07),
                                                  .horizontalPadding = 5,
                                                  .verticalPadding = 1.5,
                                                  .cornerRadius = 4},
                                       .height = metrics.buttonHeight});
                break;
            }
            case EmptyState::emptyHistory: {
                badge_->setContent("doc.on.clipboard", accent, faded(accent, 0.12), metrics.badgeDiameter,
                                   metrics.badgeSymbolSize);
                title_->setText("Copy anything to start your Quellio history");
                subtitle_->setText("Text, links, images, colors, and files appear here automatically.");
                if (const auto tip =
                        StavelEmptyStateTip::text(model_.settings().shortcuts.activateStavel, model_.hotkeyStatus())) {
                    tip_->setText(toQt(*tip));
                    tip_->setVisible(true);
                }
                break;
            }
            // Leaves badge, title and subtitle as they were; `sync` does not call with this state.
            case EmptyState::none: break;
        }
    }

private:
    // An empty query drops the filters along with the text, and turning `showAllFilters` off
    // removes the other reason for the filter row to stay up. The selection is checked last, once
    // the query that decides the visible clips is final.
    void clearSearch() {
        model_.setSearchQuery({});
        model_.setShowAllFilters(false);
        model_.ensureValidSelection();
    }

    AppModel& model_;
    QBoxLayout* outer_;
    QVBoxLayout* text_;
    QHBoxLayout* buttons_;
    Badge* badge_;
    Label* title_;
    Label* subtitle_;
    Label* tip_;
    PushButton* clearSearch_;
    KeyedButton* backToClipboard_;
    KeyedButton* newTextClip_;
};

// The closing `sync` uses both children, so it has to come after they exist. It gives the host its
// proper state before it is first shown.
StavelCardStripHost::StavelCardStripHost(AppModel& model, std::shared_ptr<CardDragTracker> dragTracker, QWidget* parent)
    : QWidget(parent),
      model_(model),
      strip_(std::make_unique<StavelCardStripRepresentable>(
          model, StavelCardStripRepresentable::Options{.dragTracker = std::move(dragTracker)}, this)),
      emptyView_(new EmptyStateView(model, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    emptyView_->hide();
    sync();
}

// Defined here, where `StavelCardStripRepresentable` is a complete type; the header only declares
// it, and `std::unique_ptr` needs the full type to delete it.
StavelCardStripHost::~StavelCardStripHost() = default;

StavelCardStripNSView& StavelCardStripHost::cardStrip() const {
    return strip_->view();
}

// The order of the tests is the priority. Visible clips rule out every placeholder, and a search
// comes before the pinboard: an empty pinboard with an active search reports `noMatch`, so the
// user is offered "Clear Search" rather than advice on pinning.
StavelCardStripHost::EmptyState StavelCardStripHost::emptyStateFor(const AppModel& model) {
    if (!model.visibleItems()->empty()) return EmptyState::none;
    if (model.searchQuery().isGlobalSearchActive() || model.searchQuery().quickFilter) return EmptyState::noMatch;
    if (model.activePinboard()) return EmptyState::emptyPinboard;
    return EmptyState::emptyHistory;
}

void StavelCardStripHost::sync() {
    shownState_ = emptyStateFor(model_);
    const bool isEmpty = shownState_ != EmptyState::none;
    // Hidden rather than removed: the strip keeps its pools and scroll position for when the cards come back.
    cardStrip().setVisible(!isEmpty);
    emptyView_->setVisible(isEmpty);
    if (isEmpty) emptyView_->present(shownState_);
    // Needed here as well as on resize, because the contrast setting can change the inset while
    // the size stays the same.
    placeChildren();
}

void StavelCardStripHost::resizeEvent(QResizeEvent*) {
    placeChildren();
}

// With increased contrast a host 800 wide places the strip at x = 6 with a width of 788. The
// placeholder takes the full area either way.
void StavelCardStripHost::placeChildren() {
    const int inset = SystemAppearance::current().increaseContrast ? kHighContrastStripInset : 0;
    cardStrip().setGeometry(rect().adjusted(inset, 0, -inset, 0));
    emptyView_->setGeometry(rect());
}

}  // namespace quellio
