/*
 * Builds a fixed-width card of key hints in two columns and keeps the left one in step with the
 * model. The right column is filled once, since its rows depend on no setting. The left one lives
 * in a member layout that is emptied and refilled when the rows computed from the settings differ
 * from `shown_`, the rows last put on show. The button only clears the model's presenting flag;
 * nothing here closes the window directly. Placement settles the card's size first and then asks
 * for a frame beside the panel.
 */
#include "TovrelUI/Overlay/StavelShortcutsSheet.h"

#include <QPainter>
#include <QVBoxLayout>

#include "TovrelCore/Shortcuts/ModifierKeyChoice.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/KeyCap.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/Surface.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/FloatingSurface.h"

namespace quellio {
namespace {

constexpr int kPadding = 18;
constexpr int kSpacing = 14;
constexpr qreal kCornerRadius = 14;
constexpr int kColumnGap = 20;
// Half of what the paddings and the gap leave: (580 - 36 - 20) / 2 = 262.
constexpr int kColumnWidth = (StavelShortcutsSheet::kWidth - 2 * kPadding - kColumnGap) / 2;
constexpr int kCapGap = 8;
constexpr Font kRowFont = Font::system(11.5);
constexpr Font kColumnTitleFont = Font::system(11.5, FontWeight::semibold);

// The view is read within the call, so a string put together in the argument lives long enough.
QString keys(std::string_view text) {
    return toQt(platformText(text));
}

// Each row is one widget, so `fillNavigationColumn` can drop a row by deleting what its layout
// item holds.
QWidget* rowView(const StavelShortcutsSheet::Row& entry, QWidget* parent) {
    auto* cap = new KeyCap(entry.keys, {.font = Font::system(10.5, FontWeight::semibold), .minimumWidth = 74}, parent);
    auto* label = new Label(entry.label, {.font = kRowFont, .lineBreak = LineBreak::wordWrap, .maxLines = 2}, parent);
    // The label takes the width that the cap leaves. Beside a cap 74 wide that is 262 - 8 - 74 =
    // 180, the width its height is measured for below.
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The columns share the sheet's fixed width, so a long label takes its second line at the width it will have.
    label->setMinimumHeight(label->heightForWidth(kColumnWidth - kCapGap - cap->sizeHint().width()));
    return grouped(row(kCapGap, {StackItem(cap, Qt::AlignVCenter), stretched(label)}));
}

QVBoxLayout* rowsColumn(const std::vector<StavelShortcutsSheet::Row>& rows, QWidget* parent) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins({});
    column->setSpacing(6);
    for (const auto& each : rows) column->addWidget(rowView(each, parent));
    return column;
}

}  // namespace

StavelShortcutsSheet::StavelShortcutsSheet(AppModel& model, QWidget& panel)
    : WindowOverPanel(OverlayRole::sheet, panel), model_(model), navigation_(new QVBoxLayout) {
    setWindowTitle("Keyboard Shortcuts");
    setCornerRadius(kCornerRadius);
    setFixedWidth(kWidth);

    auto* icon = new SymbolView({"keyboard", 15, FontWeight::semibold}, SystemColors::label, this);
    auto* title = new Label("Keyboard Shortcuts", {.font = Font::system(15, FontWeight::semibold)}, this);
    auto* done = new PushButton(
        TovrelL10n::done(), {.look = ButtonLook::prominent, .size = ControlSize::small, .key = ButtonKey::escape},
        [this] { model_.setPresentingShortcutsSheet(false); }, this);

    navigation_->setContentsMargins({});
    navigation_->setSpacing(6);
    const auto columnOf = [this](const QString& heading, QLayout* rows) {
        auto* label = new Label(heading, {.font = kColumnTitleFont, .color = SystemColors::secondaryLabel}, this);
        return column(8, {label, rows});
    };
    // The left column has five rows and the right one six, so both are held to the top to keep
    // their headings level.
    setLayout(padded(
        kPadding,
        column(kSpacing,
               {row(6, {icon, title, Spacer(), done}), Surface::divider(),
                row(kColumnGap, {stretched({columnOf("Stavel & Preview", navigation_), Qt::AlignTop}),
                                 stretched({columnOf("Search & Organization", rowsColumn(organizationRows(), this)),
                                            Qt::AlignTop})})})));
    // Gives `shown_` its first value, which the observer below compares with.
    fillNavigationColumn();
    // The card follows a change of the modifiers while it is open.
    modelChanges_ = model_.observe([this] {
        // The model also changes in ways that do not touch these rows; comparing first keeps the
        // row widgets from being rebuilt then.
        if (navigationRows(model_) != shown_) fillNavigationColumn();
    });
}

// With ⌘ for quick paste and ⇧ for plain text, the caps are "⌘1–⌘9" and "↩ / ⇧↩" before
// `platformText` gets them. The settings are read at each call, so a new result can be compared
// with an earlier one.
std::vector<StavelShortcutsSheet::Row> StavelShortcutsSheet::navigationRows(const AppModel& model) {
    const ShortcutConfig& shortcuts = model.settings().shortcuts;
    const std::string quick(symbol(shortcuts.quickPasteModifier));
    const std::string plain(symbol(shortcuts.plainTextModifier));
    return {{keys("Space"), "Toggle large floating preview"},
            {keys("← / →"), "Move across cards (switches live in preview)"},
            {keys("↩ / " + plain + "↩"), "Paste selected clip / paste as plain text"},
            {keys(quick + "1–" + quick + "9"), "Quick Paste visible slot"},
            {keys("Esc"), "Close preview, then clear search, then hide Stavel"}};
}

std::vector<StavelShortcutsSheet::Row> StavelShortcutsSheet::organizationRows() {
    return {
        {keys("⌘F"), "Focus search (press twice for filters)"},    {keys("⌘N / ⇧⌘N"), "New text clip / new pinboard"},
        {keys("⌘E / ⌘R"), "Edit clip text / rename clip"},         {keys("⌘P"), "Pin selected clip to a pinboard"},
        {keys("⌘G / ⌘Z"), "Jump to Clipboard / undo last change"}, {keys("⌘T / ⌘,"), "Pause capture / open Settings"}};
}

void StavelShortcutsSheet::fillNavigationColumn() {
    // Taking an item out of the layout does not delete its widget, so both are deleted here, or
    // the old row would stay on the card. The widget goes first because it is reached through the
    // item. On the first call the layout is empty and the loop ends at once.
    while (QLayoutItem* item = navigation_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    shown_ = navigationRows(model_);
    for (const Row& each : shown_) navigation_->addWidget(rowView(each, this));
}

// The size has to be settled before the frame is computed, since the wanted size and the least
// height are both read from the widget.
void StavelShortcutsSheet::placeOverPanel(QRect panelFrame, QRect visibleFrame) {
    adjustSize();  // at its fixed width, where long labels take their second line
    // Its rows do not scroll, so it is never lower than they are.
    const QRect frame = frameBesidePanel(size(), height(), panelFrame, panelHeightAboveCards(), visibleFrame);
    if (geometry() != frame) setGeometry(frame);
}

void StavelShortcutsSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFloatingSurface(painter, roundedPath(rect(), kCornerRadius));
}

}  // namespace quellio
