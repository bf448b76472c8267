/*
 * Shows the query's facets as a row of pills and writes the choices made there back to the model.
 * Each menu action copies the current query, changes its own part, stores it and then has the
 * model check the selection. In the other direction, `sync` reads the model, restyles the pills
 * and starts the slide when the row should appear or go. `reveal_` carries the slide from 0 to 1
 * and calls `setReveal` to turn its value into height, position and opacity. `isShown_` holds
 * where the slide is heading, not how far it has come.
 */
#include "TovrelUI/Overlay/StavelFilterRibbon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>

#include "TovrelCore/Clips/ClipKind.h"
#include "TovrelCore/Search/DateRangeFilter.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/AnimatedValue.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/StavelSearchControlView.h"
#include "TovrelUI/Overlay/ToolbarControls.h"

namespace quellio {
namespace {

constexpr int kHorizontalPadding = 16;
constexpr int kBottomPadding = 8;
constexpr int kSpacing = 8;
constexpr int kPillHeight = 24;
// Only the application pill gets this limit, since its title is a name taken from the clips rather
// than a fixed wording.
constexpr qreal kAppTitleWidth = 140;
constexpr qreal kRevealDuration = 0.15;
constexpr Font kCountFont = Font::system(11, FontWeight::medium);

// Being active takes precedence over contrast: an active pill has the accent fill, white content
// and no ring in either mode. An inactive one gets an opaque fill and a ring under high contrast,
// and otherwise a faint wash without a ring.
ToolbarButtonLook facetLook(const QString& title, const std::string& symbol, bool isActive,
                            std::optional<qreal> maxTitleWidth = std::nullopt) {
    const SystemAppearance& appearance = SystemAppearance::current();
    const bool highContrast = prefersHighContrast(appearance);
    const bool isDark = appearance.isDark;
    QColor fill;
    if (isActive) {
        fill = SystemColors::accent(appearance);
    } else if (highContrast) {
        fill = isDark ? colorFromHex("#141822") : white();
    } else {
        fill = ink(isDark, 0.09, 0.065);
    }
    std::optional<QColor> ring;
    if (highContrast && !isActive) ring = ink(isDark, 0.45, 0.38);
    // The corner radius of 12 is half of `kPillHeight`, which makes the ends round; a change to
    // one calls for a change to the other.
    return {.symbol = symbol,
            .symbolFont = Font::system(10.5, FontWeight::semibold),
            .title = title,
            .titleFont = Font::system(11.5, isActive ? FontWeight::semibold : FontWeight::medium),
            .trailingSymbol = "chevron.down",
            .trailingSymbolOpacity = 0.75,
            .spacing = 5,
            .contentColor = isActive ? white() : faded(SystemColors::label(appearance), highContrast ? 0.96 : 0.88),
            .leadingPadding = 8,
            .trailingPadding = 8,
            .height = kPillHeight,
            .maxTitleWidth = maxTitleWidth,
            .cornerRadius = 12,
            .solidFill = fill,
            .ring = ring};
}

QIcon entryIcon(const std::string& symbol) {
    const Symbol icon{symbol, 13};
    return icon.icon(SystemColors::label(), white());
}

// `popup` returns while the menu is still open, so no caller's scope could own it. The menu
// deletes itself on closing, and its pointer must not be kept beyond that.
QMenu* newMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

/// An entry that shows a checkmark while it is the choice, and otherwise `symbol` if it has one.
void addEntry(QMenu& menu, const QString& title, bool isSelected, std::function<void()> action,
              const std::string& symbol = {}) {
    // An ampersand in a title, as in an application called "A & B", would otherwise be read by Qt
    // as the mark of a keyboard mnemonic.
    QAction* entry = menu.addAction(escapedMnemonics(title), std::move(action));
    if (isSelected) {
        entry->setIcon(entryIcon("checkmark"));
    } else if (!symbol.empty()) {
        entry->setIcon(entryIcon(symbol));
    }
}

// Opens at the button's lower left corner with a gap of 2: under a pill 24 high the menu starts at
// y = 26 in the button's coordinates. It does not wait for a choice.
void popUnder(QMenu* menu, const QWidget& button) {
    menu->popup(button.mapToGlobal(QPoint(0, button.height() + 2)));
}

}  // namespace

/// The row itself, which slides down from under the toolbar.
class StavelFilterRibbon::Row final : public QWidget {
public:
    using QWidget::QWidget;
};

StavelFilterRibbon::StavelFilterRibbon(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      row_(new Row(this)),
      type_(new ToolbarButton(row_)),
      app_(new ToolbarButton(row_)),
      date_(new ToolbarButton(row_)),
      reset_(new ToolbarButton(row_)),
      count_(new Label({}, {.font = kCountFont}, row_)),
      reveal_(0, [this] { setReveal(reveal_.value()); }) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, kBottomPadding);
    layout->setSpacing(kSpacing);
    for (QWidget* control : {static_cast<QWidget*>(type_), static_cast<QWidget*>(app_), static_cast<QWidget*>(date_),
                             static_cast<QWidget*>(reset_)}) {
        layout->addWidget(control);
    }
    layout->addStretch(1);
    // The stretch can shrink to nothing in a narrow panel; this spacing still sets the count
    // apart.
    layout->addSpacing(kSpacing);
    layout->addWidget(count_);

    type_->onClick = [this] { openTypeMenu(); };
    app_->onClick = [this] { openAppMenu(); };
    date_->onClick = [this] { openDateMenu(); };
    reset_->setDescription("Clear type, app, and date filters", "Reset filters");
    // Leaves the search text and `showAllFilters` alone, so a row that was opened by that switch
    // stays up after a reset.
    reset_->onClick = [this] {
        SearchQuery query = model_.searchQuery();
        query.kindFilter.reset();
        query.quickFilter.reset();
        query.sourceAppFilter.reset();
        query.dateRange = DateRangeFilter::anyTime;
        model_.setSearchQuery(std::move(query));
        model_.ensureValidSelection();
    };
    // Sets by hand what a reveal of 0 means, as no animation has run yet. The explicit `hide` also
    // keeps Qt from showing the row together with its parent.
    setFixedHeight(0);
    row_->hide();
    sync();
}

// Reports the present height rather than the row's full one, so the surrounding layout follows the
// slide.
QSize StavelFilterRibbon::sizeHint() const {
    return {row_->sizeHint().width(), height()};
}

QString StavelFilterRibbon::matchCountText() const {
    return count_->text();
}

// While the row slides out, `isShown_` is already false but the row is not hidden yet, so its
// pills are still kept up to date until it is gone.
void StavelFilterRibbon::sync() {
    const SearchQuery& query = model_.searchQuery();
    const bool hasSecondary = StavelSearchControlView::hasSecondaryFilter(query);
    const bool shown = model_.showAllFilters() || hasSecondary;
    // Out of sight and staying there, as at most openings of the panel, the row is brought up to date when it shows.
    if (!shown && !isShown_ && row_->isHidden()) return;
    const QString all = TovrelL10n::filterAll();

    const QString kindName = query.kindFilter ? toQt(displayName(*query.kindFilter)) : all;
    type_->setLook(
        facetLook(TovrelL10n::filterType(kindName),
                  query.kindFilter ? std::string(systemImage(*query.kindFilter)) : "line.3.horizontal.decrease",
                  query.kindFilter.has_value()));
    type_->setDescription("Filter by clip type", "Filter by clip type: " + kindName);

    const QString appName = query.sourceAppFilter ? toQt(*query.sourceAppFilter) : TovrelL10n::filterAnyApp();
    app_->setLook(facetLook(appName, "app.dashed", query.sourceAppFilter.has_value(), kAppTitleWidth));
    app_->setDescription(query.sourceAppFilter ? appName : "Filter by source application",
                         "Filter by source app: " + appName);

    const QString rangeName = toQt(displayName(query.dateRange));
    date_->setLook(facetLook(rangeName, "calendar", query.dateRange != DateRangeFilter::anyTime));
    date_->setDescription("Filter by capture date", "Filter by date: " + rangeName);

    reset_->setVisible(hasSecondary);
    reset_->setLook({.title = TovrelL10n::filterReset(),
                     .titleFont = Font::system(11, FontWeight::semibold),
                     .contentColor = SystemColors::accent(),
                     .leadingPadding = 6,
                     .trailingPadding = 6,
                     .height = kPillHeight,
                     .solidFill = QColor(Qt::transparent)});

    count_->setText(TovrelL10n::matchCount(static_cast<std::int64_t>(model_.visibleItems()->size())));
    // Taken after the new text is set, so that a lack of room does not squeeze the number.
    count_->setMinimumWidth(count_->sizeHint().width());
    count_->setColor([](const SystemAppearance& appearance) {
        return faded(SystemColors::label(appearance), appearance.increaseContrast ? 0.94 : 0.76);
    });

    // The looks above are refreshed on each call that gets this far, but only a change of
    // direction starts an animation.
    if (shown == isShown_) return;
    isShown_ = shown;
    reveal_.animateTo(shown ? 1 : 0, kRevealDuration);
}

// For a row 32 high, a reveal of 0.25 makes the ribbon 8 high and puts the row at y = -24, so its
// lowest quarter shows. At 1 the row sits at 0 in full height.
void StavelFilterRibbon::setReveal(qreal reveal) {
    const int rowHeight = row_->sizeHint().height();
    setFixedHeight(qRound(rowHeight * reveal));
    // The row comes down from under the toolbar as it fades in; with reduced motion it only fades.
    const bool reduceMotion = SystemAppearance::current().reduceMotion;
    row_->setGeometry(0, reduceMotion ? 0 : qRound(rowHeight * (reveal - 1)), width(), rowHeight);
    row_->setVisible(reveal > 0);
    const bool isMoving = reveal > 0 && reveal < 1;
    if (isMoving && !fade_) {
        fade_ = new QGraphicsOpacityEffect(row_);
        row_->setGraphicsEffect(fade_);
    } else if (!isMoving && fade_) {
        row_->setGraphicsEffect(nullptr);  // deletes it: a row at rest draws without one
        // `setReveal` tells by this pointer whether an effect exists. Left set, it would make the
        // next slide skip creating one and use the deleted object.
        fade_ = nullptr;
    }
    if (fade_) fade_->setOpacity(reveal);
}

// The checkmarks reflect the query at the moment of opening, while each action reads the query
// again when it is chosen, so changes made in between are kept.
void StavelFilterRibbon::openTypeMenu() {
    QMenu* menu = newMenu(this);
    const std::optional<ClipKind> current = model_.searchQuery().kindFilter;
    addEntry(*menu, TovrelL10n::filterAll(), !current, [this] {
        SearchQuery query = model_.searchQuery();
        query.kindFilter.reset();
        query.quickFilter.reset();
        model_.setSearchQuery(std::move(query));
        model_.ensureValidSelection();
    });
    menu->addSeparator();
    for (const ClipKind kind : kAllClipKinds) {
        addEntry(
            *menu, toQt(displayName(kind)), current == kind,
            [this, kind] {
                SearchQuery query = model_.searchQuery();
                // Choosing the kind that is already set clears it, which has the same effect as
                // the first entry.
                query.kindFilter = query.kindFilter == kind ? std::nullopt : std::optional(kind);
                // A choice of type replaces the quick filter too; the application and date menus
                // leave it in place.
                query.quickFilter.reset();
                model_.setSearchQuery(std::move(query));
                model_.ensureValidSelection();
            },
            std::string(systemImage(kind)));
    }
    popUnder(menu, *type_);
}

void StavelFilterRibbon::openAppMenu() {
    QMenu* menu = newMenu(this);
    const std::optional<std::string> current = model_.searchQuery().sourceAppFilter;
    // Each entry holds its own copy of this helper, and of the application's name, because the
    // actions run after this function has returned.
    const auto setApp = [this](std::optional<std::string> app) {
        SearchQuery query = model_.searchQuery();
        query.sourceAppFilter = std::move(app);
        model_.setSearchQuery(std::move(query));
        model_.ensureValidSelection();
    };
    addEntry(*menu, TovrelL10n::filterAllApps(), !current, [setApp] { setApp(std::nullopt); });
    menu->addSeparator();
    for (const std::string& app : model_.availableSourceApps()) {
        // Unlike in the type menu, choosing the current application again keeps it; the first
        // entry is the way to clear it.
        addEntry(*menu, toQt(app), current == app, [setApp, app] { setApp(app); });
    }
    popUnder(menu, *app_);
}

// The date range is not optional: `anyTime` stands for no restriction, which is also how `sync`
// decides whether the pill is active.
void StavelFilterRibbon::openDateMenu() {
    QMenu* menu = newMenu(this);
    const DateRangeFilter current = model_.searchQuery().dateRange;
    for (const DateRangeFilter range : kAllDateRangeFilters) {
        addEntry(*menu, toQt(displayName(range)), current == range, [this, range] {
            SearchQuery query = model_.searchQuery();
            query.dateRange = range;
            model_.setSearchQuery(std::move(query));
            model_.ensureValidSelection();
        });
    }
    popUnder(menu, *date_);
}

}  // namespace quellio
