/*
 * Builds the stack's card and keeps it in step with the model. The constructor creates the widgets
 * once, registers two observers and ends with reload, which carries the count, button states,
 * notice, badge and rows from the model into them. Clicks travel the other way: a handler calls
 * the model, and the card changes when the model's observer runs reload. The view's own edits,
 * which are undo, reversing and the plain text switch, are each followed by rearm. Header, footer
 * and card paint their own text and lines and read colours while painting, so an appearance change
 * needs a repaint and no rebuilding.
 */
#include "TovrelUI/Stack/StackPanelView.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "TovrelCore/Permission/DirectPastePermissionCopy.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Controls/RoundSymbolButton.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Kit/PressButton.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Stack/StackRow.h"

namespace quellio {
namespace {

constexpr qreal kCornerRadius = 16;
// Serves both as the margin of the button layout and as the inset of the painted title, so both
// ends of the header keep the same distance from the card's edge. The footer's inset is shared
// with its painted badge in the same way.
constexpr int kHeaderInset = 14;
constexpr int kFooterInset = 12;
constexpr int kHeaderSpacing = 8;
constexpr int kHeaderButtonSpacing = 6;
constexpr qreal kHeaderButtonSide = 24;
constexpr int kRowSpacing = 7;
constexpr int kListPadding = 10;
constexpr int kEmptyPadding = 24;
constexpr int kEmptySpacing = 8;
constexpr int kFooterSpacing = 8;
constexpr qreal kFooterButtonHeight = 26;
constexpr qreal kGrantButtonHeight = 24;
constexpr Font kTitleFont = Font::system(13.5, FontWeight::semibold);
constexpr Font kCountFont = Font::system(11, FontWeight::bold);
constexpr Font kNoticeFont = Font::system(10.5, FontWeight::medium);
constexpr Font kGrantFont = Font::system(10.5, FontWeight::semibold);
constexpr Font kPasteAllFont = Font::system(11.5, FontWeight::medium);
constexpr Font kPasteNextFont = Font::system(11.5, FontWeight::semibold);
constexpr Font kPlainFont = Font::system(10.5, FontWeight::semibold);

/// The fill behind a footer button of an empty stack.
QColor idleFill(bool isDark, bool highContrast) {
    return isDark ? white(highContrast ? 0.14 : 0.08) : black(highContrast ? 0.10 : 0.065);
}

/// A title on a capsule, whose colours are asked for at every paint.
class CapsuleButton final : public PressButton {
public:
    // What a capsule looks like. fill and text are called at each paint without a test, so both
    // have to be set, while stroke may stay empty for a capsule with no outline. They are
    // functions rather than colours so that dark mode and contrast are looked up afresh.
    struct Look {
        Font font;
        qreal height = 26;
        qreal padding = 12;
        std::function<QColor(bool isHovered, bool isEnabled)> fill;
        std::function<QColor(bool isEnabled)> text;
        std::function<std::pair<QColor, qreal>()> stroke;
    };

    // The size is measured once from the title and then fixed, so the title must not change later.
    // The width is the text rounded up plus the padding on both sides, but at least the height, so
    // that a short title gives a circle and not a squeezed capsule. A text 57.3 wide with padding
    // 12 gives 58 + 24 = 82.
    CapsuleButton(QString title, Look look, QWidget* parent)
        : PressButton(parent, {.pressedScale = 0.96}), title_(std::move(title)), look_(std::move(look)) {
        setAccessibleName(title_);
        const TextLayout measured(title_, {.font = look_.font});
        setFixedSize(int(std::max(look_.height, std::ceil(measured.size().width()) + 2 * look_.padding)),
                     int(look_.height));
    }

protected:
    void paintLabel(QPainter& painter) override {
        const bool enabled = isEnabled();
        fillRounded(painter, rect(), kCapsule, look_.fill(isHovered(), enabled));
        if (look_.stroke) {
            const auto [color, width] = look_.stroke();
            strokeRounded(painter, rect(), kCapsule, color, width);
        }
        // The layout box spans the whole button but is one line high: the alignment centres the
        // title across, and centeredTop centres it down.
        TextLayout(title_, {.font = look_.font, .color = look_.text(enabled), .alignment = TextAlignment::center},
                   {qreal(width()), look_.font.lineHeight()})
            .paint(painter, {0, centeredTop(rect(), look_.font.lineHeight())});
    }

    // The fill depends on the hover state, and nothing else here asks for a repaint when that
    // changes.
    void hoverDidChange() override { update(); }

private:
    QString title_;
    Look look_;
};

// The returned button belongs to its parent widget. Its colours are functions for the same reason
// as in CapsuleButton, and the circle is transparent until the pointer is over it.
RoundSymbolButton* headerButton(const char* symbol, qreal size, const QString& name, QWidget* parent) {
    return new RoundSymbolButton(
        {.symbol = {symbol, size, FontWeight::semibold},
         .side = kHeaderButtonSide,
         .symbolColor = [](bool hovered) { return hovered ? SystemColors::label() : SystemColors::secondaryLabel(); },
         .circleColor =
             [](bool hovered) {
                 const bool isDark = SystemAppearance::current().isDark;
                 return hovered ? (isDark ? white(0.14) : black(0.08)) : QColor(Qt::transparent);
             }},
        name, parent);
}

}  // namespace

/// The title row: the symbol, the title and the count; its buttons are children laid out by the view.
class StackPanelView::Header final : public QWidget {
public:
    explicit Header(QWidget* parent) : QWidget(parent) {}
    // Written by reload, which has to call update() afterwards, since a change of this string does
    // not repaint the row.
    QString count;

protected:
    void paintEvent(QPaintEvent*) override {
        const SystemAppearance& appearance = SystemAppearance::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect().adjusted(kHeaderInset, 0, -kHeaderInset, 0);
        const Symbol symbol{"square.stack.3d.up.fill", 13, FontWeight::semibold};
        const QRectF symbolRect(bounds.left(), centeredTop(bounds, symbol.side()), symbol.side(), symbol.side());
        symbol.paint(painter, symbolRect, SystemColors::accent(appearance));
        const TextLayout title(TovrelL10n::pasteStack(),
                               {.font = kTitleFont, .color = SystemColors::label(appearance)});
        const qreal titleLeft = symbolRect.right() + kHeaderSpacing;
        title.paint(painter, {titleLeft, centeredTop(bounds, kTitleFont.lineHeight())});
        const TextLayout number(count, {.font = kCountFont, .color = SystemColors::secondaryLabel(appearance)});
        // The badge follows the measured title, so a longer translation pushes it to the right. It
        // leaves 6 at either side of the number and 2 above and below: a number 7.2 wide with a
        // line height of 13 gets a badge of 8 + 12 = 20 by 17.
        const QRectF badge(titleLeft + std::ceil(title.size().width()) + kHeaderSpacing,
                           centeredTop(bounds, kCountFont.lineHeight() + 4), std::ceil(number.size().width()) + 12,
                           kCountFont.lineHeight() + 4);
        fillRounded(painter, badge, kCapsule, withAlpha(SystemColors::secondaryLabel(appearance), 0.15));
        number.paint(painter, {badge.left() + 6, badge.top() + 2});
    }
};

/// The bottom row: the Plain badge, when the stack pastes plain text; its buttons are children.
class StackPanelView::Footer final : public QWidget {
public:
    explicit Footer(QWidget* parent) : QWidget(parent) {}
    bool showsPlainBadge = false;

protected:
    void paintEvent(QPaintEvent*) override {
        // Without the badge there is nothing to paint, as the buttons are children that draw
        // themselves.
        if (!showsPlainBadge) return;
        const QColor accent = SystemColors::accent();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect().adjusted(kFooterInset, 0, -kFooterInset, 0);
        const Symbol symbol{"text.alignleft", kPlainFont.size, FontWeight::semibold};
        const TextLayout plain("Plain", {.font = kPlainFont, .color = accent});
        const qreal height = kPlainFont.lineHeight() + 7;
        // The width is added up in the order of drawing: 7, the symbol, a gap of 4, the text
        // rounded up, and 7. With a symbol 12 wide and a text 25.3 wide that is 7 + 12 + 4 + 26 +
        // 7 = 56. The two paint calls below repeat these offsets, so a change here has to be made
        // there too.
        const QRectF badge(bounds.left(), centeredTop(bounds, height),
                           7 + symbol.side() + 4 + std::ceil(plain.size().width()) + 7, height);
        fillRounded(painter, badge, kCapsule, withAlpha(accent, 0.12));
        symbol.paint(painter, {badge.left() + 7, centeredTop(badge, symbol.side()), symbol.side(), symbol.side()},
                     accent);
        plain.paint(painter, {badge.left() + 7 + symbol.side() + 4, centeredTop(badge, kPlainFont.lineHeight())});
    }
};

StackPanelView::StackPanelView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFixedSize(kSize);
    // Lets the corners outside the rounded card stay see-through; without it the window's
    // background would fill them.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new Header(this);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(kHeaderInset, 10, kHeaderInset, 10);
    headerRow->setSpacing(kHeaderButtonSpacing);
    // Pushes the buttons to the right, leaving the left to the painted title. The layout knows
    // nothing of that title, so it keeps no room for it.
    headerRow->addStretch();
    undoButton_ = headerButton("arrow.uturn.backward", 11.5, "Undo stack change", header_);
    optionsButton_ = headerButton("ellipsis", 12, "Paste Stack options", header_);
    closeButton_ = headerButton("xmark", 11, "Clear and close Paste Stack", header_);
    for (QWidget* button : {static_cast<QWidget*>(undoButton_), static_cast<QWidget*>(optionsButton_),
                            static_cast<QWidget*>(closeButton_)}) {
        headerRow->addWidget(button);
    }
    // The undo comes first, so that rearm works on the stack as it is after the change.
    undoButton_->onClick = [this] {
        model_.updatePasteStack([](PasteStackModel& stack) { stack.undo(); });
        rearm();
    };
    optionsButton_->onClick = [this] {
        // popup() returns at once while the menu is still open, which is why the menu is kept in a
        // member and not in a local variable.
        optionsMenu().popup(optionsButton_->mapToGlobal(QPoint(0, optionsButton_->height())));
    };
    closeButton_->onClick = [this] { model_.closeStack(); };
    column->addWidget(header_);

    // Makes an empty strip one pixel high that just reserves the room. The line in it is drawn by
    // the view's paintEvent, which finds the place from the header and the footer, so a strip must
    // stay directly below the one and directly above the other.
    const auto divider = [this] {
        auto* line = new QWidget(this);
        line->setFixedHeight(1);
        line->setAutoFillBackground(false);
        line->setAttribute(Qt::WA_StyledBackground, false);
        return line;
    };
    column->addWidget(divider());
    notice_ = makeNotice();
    column->addWidget(notice_);

    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    // The holder takes the width of the viewport, so rows fill the list and sideways scrolling is
    // not needed.
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card's backdrop shows through the list.
    QPalette clear = scrollArea_->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scrollArea_->setPalette(clear);
    scrollArea_->viewport()->setAutoFillBackground(false);
    rowsHolder_ = new QWidget;
    rowsHolder_->setAutoFillBackground(false);
    // QScrollArea turns automatic background filling on for the widget it is given, so the holder
    // needs the transparent palette to let the backdrop through.
    rowsHolder_->setPalette(clear);
    rowsLayout_ = new QVBoxLayout(rowsHolder_);
    rowsLayout_->setContentsMargins(kListPadding, kListPadding, kListPadding, kListPadding);
    rowsLayout_->setSpacing(kRowSpacing);
    // Stays the last item of the layout and keeps a short list at the top. It is also why
    // rebuildList compares the item count with 1: a count of 1 means that there are no rows yet.
    rowsLayout_->addStretch();
    // The scroll area takes ownership of the holder, which was made without a parent. The holder's
    // layout has to be in place before this call, or Qt would not show the contents.
    scrollArea_->setWidget(rowsHolder_);
    column->addWidget(scrollArea_, 1);

    emptyState_ = new QWidget(this);
    auto* empty = new QVBoxLayout(emptyState_);
    empty->setContentsMargins(kEmptyPadding, kEmptyPadding, kEmptyPadding, kEmptyPadding);
    empty->setSpacing(kEmptySpacing);
    empty->addStretch();
    auto* tray = new SymbolView({"tray", 26}, SystemColors::secondaryLabel, emptyState_);
    empty->addWidget(tray, 0, Qt::AlignHCenter);
    empty->addWidget(new Label(TovrelL10n::stackEmptyTitle(),
                               {.font = Font::system(12.5, FontWeight::medium),
                                .color = SystemColors::secondaryLabel,
                                .alignment = TextAlignment::center,
                                .lineBreak = LineBreak::wordWrap},
                               emptyState_));
    emptyCaption_ = new Label({},
                              {.font = Font::system(11),
                               .color = SystemColors::tertiaryLabel,
                               .alignment = TextAlignment::center,
                               .lineBreak = LineBreak::wordWrap},
                              emptyState_);
    empty->addWidget(emptyCaption_);
    empty->addStretch();
    // The list and the empty state have the same stretch in the column, and reload shows one and
    // hides the other, so whichever is visible takes the space between notice and footer.
    column->addWidget(emptyState_, 1);

    column->addWidget(divider());
    footer_ = new Footer(this);
    auto* footerRow = new QHBoxLayout(footer_);
    footerRow->setContentsMargins(kFooterInset, 10, kFooterInset, 10);
    footerRow->setSpacing(kFooterSpacing);
    // Keeps the buttons at the right and the left side free for the painted Plain badge.
    footerRow->addStretch();
    pasteAllButton_ =
        new CapsuleButton("Paste All",
                          {.font = kPasteAllFont,
                           .height = kFooterButtonHeight,
                           .padding = 11,
                           .fill =
                               [](bool hovered, bool enabled) {
                                   const bool isDark = SystemAppearance::current().isDark;
                                   // The enabled state is tested before the hover, so a disabled
                                   // button does not light up under the pointer.
                                   if (!enabled) return idleFill(isDark, prefersHighContrast());
                                   return isDark ? white(hovered ? 0.16 : 0.10) : black(hovered ? 0.11 : 0.065);
                               },
                           .text =
                               [](bool enabled) {
                                   const bool isDark = SystemAppearance::current().isDark;
                                   return enabled ? TovrelTokens::Card::primaryTextColor(isDark)
                                                  : TovrelTokens::Card::mutedTextColor(isDark, prefersHighContrast());
                               }},
                          footer_);
    pasteNextButton_ =
        new CapsuleButton("Paste Next",
                          {.font = kPasteNextFont,
                           .height = kFooterButtonHeight,
                           .padding = 12,
                           .fill =
                               [](bool hovered, bool enabled) {
                                   if (!enabled)
                                       return idleFill(SystemAppearance::current().isDark, prefersHighContrast());
                                   return withAlpha(SystemColors::accent(), hovered ? 0.88 : 1);
                               },
                           .text =
                               [](bool enabled) {
                                   return enabled ? white()
                                                  : TovrelTokens::Card::mutedTextColor(
                                                        SystemAppearance::current().isDark, prefersHighContrast());
                               }},
                          footer_);
    footerRow->addWidget(pasteAllButton_);
    footerRow->addWidget(pasteNextButton_);
    pasteAllButton_->onClick = [this] { model_.pasteAllFromStack(); };
    pasteNextButton_->onClick = [this] { model_.popAndPasteTopOfStack(); };
    column->addWidget(footer_);

    // The observers are registered after the widgets exist, because reload uses nearly all of
    // them. The explicit call at the end fills the card for the first time, without waiting for a
    // change in the model.
    modelObserver_ = model_.observe([this] { reload(); });
    appearanceObserver_ = SystemAppearance::observe([this] { update(); });
    reload();
}

// Defined here because the header merely declares QMenu, and the unique_ptr needs the complete
// type to delete the menu.
StackPanelView::~StackPanelView() = default;

// Builds the orange notice and, besides returning its holder, sets noticeMessage_ and
// grantButton_, so it has to run before either is used. The message is read once, when the view is
// built.
QWidget* StackPanelView::makeNotice() {
    auto* holder = new QWidget(this);
    auto* outer = new QVBoxLayout(holder);
    // The gap around the notice belongs to the holder. Since reload hides the holder, the gap goes
    // with it and the list moves up to the divider.
    outer->setContentsMargins(10, 10, 10, 0);
    class Notice final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override {
            const SystemAppearance& appearance = SystemAppearance::current();
            const bool isDark = appearance.isDark;
            const bool highContrast = appearance.increaseContrast;
            const QColor orange = SystemColors::orange(appearance);
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // The tint is stronger in dark mode and stronger again with high contrast: 0.11 and
            // 0.18 in light mode, 0.18 and 0.24 in dark mode.
            const qreal fill = isDark ? (highContrast ? 0.24 : 0.18) : (highContrast ? 0.18 : 0.11);
            fillRounded(painter, rect(), 10, withAlpha(orange, fill));
            strokeRounded(painter, rect(), 10, withAlpha(orange, highContrast ? 0.72 : 0.30),
                          highContrast ? 1.25 : 0.75);
        }
    };
    auto* notice = new Notice(holder);
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(new SymbolView({"hand.raised.fill", 11.5, FontWeight::semibold}, SystemColors::orange, notice));
    noticeMessage_ =
        Label::paragraph(toQt(platformText(DirectPastePermissionCopy::current().stackBannerMessage())), kNoticeFont);
    // The label was made without a parent; the layout is already set on the notice, so adding the
    // label makes it a child of the notice. The stretch of 1 gives it the width that the symbol
    // and the button leave.
    row->addWidget(noticeMessage_, 1);
    grantButton_ = new CapsuleButton(
        TovrelL10n::grantAccess(),
        {.font = kGrantFont,
         .height = kGrantButtonHeight,
         .padding = 9,
         .fill =
             [](bool, bool) {
                 return SystemAppearance::current().isDark ? white(prefersHighContrast() ? 0.18 : 0.14) : white();
             },
         .text = [](bool) { return SystemColors::label(); },
         .stroke =
             [] {
                 const bool isDark = SystemAppearance::current().isDark;
                 const bool highContrast = prefersHighContrast();
                 return std::pair{isDark ? white(highContrast ? 0.55 : 0.22) : black(highContrast ? 0.45 : 0.14),
                                  highContrast ? 1.0 : 0.6};
             }},
        notice);
    grantButton_->onClick = [this] { model_.requestAccessibilityAccess(); };
    row->addWidget(grantButton_, 0, Qt::AlignVCenter);
    outer->addWidget(notice);
    return holder;
}

// Has the model preload the top of the stack again. It must follow an edit and not precede it,
// since the edit may put another clip on top or change whether plain text is pasted.
void StackPanelView::rearm() {
    model_.preloadTopOfStack(false);
}

// Builds the menu from the present state of the stack. The previous menu is destroyed by the
// assignment, so a reference from an earlier call, or an action taken from it, must not be used
// after the next one.
QMenu& StackPanelView::optionsMenu() {
    optionsMenu_ = std::make_unique<QMenu>();
    const PasteStackModel& stack = model_.pasteStack();
    // QAction takes an ampersand in its text as the mark of a mnemonic, hence the escaping. The
    // enabled state is fixed here and does not follow the stack while the menu is open.
    const auto add = [this](const QString& title, bool enabled, std::function<void()> action) {
        QAction* entry = optionsMenu_->addAction(escapedMnemonics(title));
        entry->setEnabled(enabled);
        QObject::connect(entry, &QAction::triggered, std::move(action));
        return entry;
    };
    add(TovrelL10n::stackPasteNext(), !stack.isEmpty(), [this] { model_.popAndPasteTopOfStack(); });
    // The same setting picks the caption of the empty state in reload, so both name the shortcut
    // only when it is switched on.
    const bool hasPasteAllShortcut = model_.settings().shortcuts.enablePasteAllGlobalShortcut;
    add(toQt(platformText(
            fromQt(hasPasteAllShortcut ? TovrelL10n::stackPasteAllShortcut() : TovrelL10n::stackPasteAll()))),
        !stack.isEmpty(), [this] { model_.pasteAllFromStack(); });
    optionsMenu_->addSeparator();
    // With fewer than two entries a reversal would change nothing, so the command is disabled.
    add(TovrelL10n::stackReverseOrder(), stack.itemIDs().size() >= 2, [this] {
        model_.updatePasteStack([](PasteStackModel& stack) { stack.reverseOrder(); });
        rearm();
    });
    // The action flips the value that the model holds at the time of the click and does not look
    // at the tick, so the model stays the source of truth.
    QAction* plain = add(TovrelL10n::stackPastePlainText(), true, [this] {
        model_.updatePasteStack([](PasteStackModel& stack) { stack.setPlainTextOnly(!stack.plainTextOnly()); });
        rearm();
    });
    plain->setCheckable(true);
    // setChecked emits toggled but not triggered, so showing the present state does not run the
    // action above.
    plain->setChecked(stack.plainTextOnly());
    return *optionsMenu_;
}

void StackPanelView::reload() {
    const PasteStackModel& stack = model_.pasteStack();
    // Counts the ids in the stack, including any whose clip the model cannot find, so the number
    // can be larger than the number of rows.
    header_->count = QString::number(stack.itemIDs().size());
    header_->update();
    // Hidden rather than disabled when there is nothing to undo. The stretch in the header keeps
    // the other two buttons in place.
    undoButton_->setVisible(stack.canUndo());
    notice_->setVisible(!model_.hasAccessibilityAccess());
    emptyCaption_->setText(toQt(platformText(model_.settings().shortcuts.enablePasteAllGlobalShortcut
                                                 ? "Then press ⌘V sequentially or ⌃⌥⌘V to paste all."
                                                 : "Then press ⌘V sequentially or click Paste All.")));
    scrollArea_->setVisible(!stack.isEmpty());
    emptyState_->setVisible(stack.isEmpty());
    pasteAllButton_->setEnabled(!stack.isEmpty());
    pasteNextButton_->setEnabled(!stack.isEmpty());
    footer_->showsPlainBadge = stack.plainTextOnly();
    footer_->update();
    rebuildList();
}

// Brings the rows into line with the ids in the stack. When nothing moved the rows stay and are
// repainted; otherwise they are all deleted and made again, since a row's number is fixed when it
// is built.
void StackPanelView::rebuildList() {
    std::vector<Uuid> ids = model_.pasteStack().itemIDs();
    // Rebuilt only when the list changed, so that a row under the pointer keeps its hover.
    if (ids == shownIDs_ && rowsLayout_->count() > 1) {
        // Equal lists have the same ids in the same order, so the rows' numbers still hold.
        for (StackRow* row : rows()) row->update();
        return;
    }
    // rows() returns a separate list, so taking rows out of the layout does not disturb this loop.
    // They are deleted at once, so a row's own handler that leads here must not touch that row
    // afterwards.
    for (StackRow* row : rows()) {
        rowsLayout_->removeWidget(row);
        delete row;
    }
    // Counts the rows inserted, while index counts the ids. If the second of three clips is
    // missing, the third is inserted at position 1 but built with index 2 and shows the number 3.
    // Inserting at position also keeps the rows before the stretch.
    int position = 0;
    for (std::size_t index = 0; index < ids.size(); ++index) {
        const ClipRef clip = model_.itemByID(ids[index]);
        if (!clip) continue;  // the numbers of the following rows skip the missing entry
        rowsLayout_->insertWidget(position++, new StackRow(model_, clip, int(index), rowsHolder_));
    }
    // Stored after the rebuild for the next comparison. The ids of missing clips are kept as well,
    // so the comparison is with the stack and not with the rows.
    shownIDs_ = std::move(ids);
}

// Reads the rows from the layout from top to bottom, so no second list has to be kept in step. The
// stretch has no widget, and the cast of null gives null, which leaves it out.
std::vector<StackRow*> StackPanelView::rows() const {
    std::vector<StackRow*> result;
    for (int index = 0; index < rowsLayout_->count(); ++index) {
        if (auto* row = dynamic_cast<StackRow*>(rowsLayout_->itemAt(index)->widget())) result.push_back(row);
    }
    return result;
}

// Asks isHidden and not isVisible, because isVisible is also false while the window itself is not
// shown. The answer is therefore what reload last decided. The same holds for the access notice
// below.
bool StackPanelView::showsEmptyState() const {
    return !emptyState_->isHidden();
}

bool StackPanelView::showsAccessNotice() const {
    return !notice_->isHidden();
}

bool StackPanelView::showsPlainBadge() const {
    return footer_->showsPlainBadge;
}

QString StackPanelView::countText() const {
    return header_->count;
}

QString StackPanelView::emptyCaption() const {
    return emptyCaption_->text();
}

void StackPanelView::showEvent(QShowEvent* event) {
    model_.refreshAccessibilityAccess();  // a grant made while the window was away hides the notice
    // Comes after the refresh so that the notice is decided by the new answer, whether or not the
    // refresh reported a change.
    reload();
    QWidget::showEvent(event);
}

void StackPanelView::paintEvent(QPaintEvent*) {
    const SystemAppearance& appearance = SystemAppearance::current();
    const bool isDark = appearance.isDark;
    const bool highContrast = appearance.increaseContrast;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = rect();
    // Painted first, as the lines and the border lie on top of it. It shares its corner radius
    // with the border below, so the two edges match.
    StavelSurfaceBackdrop{.cornerRadius = kCornerRadius}.paint(painter, card, appearance);
    const QColor divider = TovrelTokens::Card::hairlineColor(isDark, highContrast);
    for (const QWidget* after : {static_cast<const QWidget*>(header_), static_cast<const QWidget*>(footer_)}) {
        // QRect's bottom() is the last row inside the rectangle, so one more is the first row
        // beneath the header: with a header 44 high at the top, bottom() is 43 and the line is at
        // 44. Above the footer, top() - 1 is the strip's row.
        const qreal y = after == header_ ? header_->geometry().bottom() + 1 : footer_->geometry().top() - 1;
        fillHairline(painter, QRectF(0, y, card.width(), 1), divider);
    }
    const QColor border = isDark ? white(highContrast ? 0.42 : 0.16) : black(highContrast ? 0.34 : 0.10);
    strokeRounded(painter, card, kCornerRadius, border, highContrast ? 1.25 : 1);
}

}  // namespace quellio
