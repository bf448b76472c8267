/*
 * Keeps a row of filter buttons in step with the model. `sync` reuses the button of a filter that
 * is still offered, creates or drops the others, places them from left to right and tells the
 * surrounding layout when the total size has changed. A click only sets or clears the filter in
 * the model; the selected look follows at the next `sync`.
 */
#include "TovrelUI/Overlay/StavelQuickFilterStrip.h"

#include <algorithm>

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/ToolbarControls.h"

namespace quellio {
namespace {

constexpr int kSpacing = 4;
constexpr int kHeight = 28;

// The active pill has white, heavier text that hovering leaves unchanged. The others use the label
// colour, less faded under high contrast or the pointer.
ToolbarButtonLook pillLook(const QString& title, bool isActive) {
    const QColor primary = SystemColors::label();
    const bool highContrast = prefersHighContrast();
    return {.title = title,
            .titleFont = Font::system(11.5, isActive ? FontWeight::semibold : FontWeight::medium),
            .contentColor = isActive ? white() : faded(primary, highContrast ? 0.96 : 0.82),
            .hoveredContentColor = isActive ? white() : faded(primary, 0.96),
            .leadingPadding = 9.5,
            .trailingPadding = 9.5,
            .height = kHeight,
            .minimumWidth = 32,
            .chrome = {.isActive = isActive}};
}

}  // namespace

StavelQuickFilterStrip::StavelQuickFilterStrip(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), all_(new ToolbarButton(this)) {
    // With a fixed policy the layout gives the strip exactly its `sizeHint`, so that has to follow
    // the pills.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    all_->onClick = [this] { model_.clearQuickFilter(); };
    sync();
}

std::vector<ToolbarButton*> StavelQuickFilterStrip::pills() const {
    // `all_` exists even when no filter is offered, but is then hidden and left out here, so it is
    // not laid out either.
    if (pills_.empty()) return {};
    std::vector<ToolbarButton*> all{all_};
    for (const auto& [filter, pill] : pills_) all.push_back(pill);
    return all;
}

void StavelQuickFilterStrip::sync() {
    const std::vector<QuickClipFilter> offered = model_.surfacedQuickFilters();
    const std::optional<QuickClipFilter> current = model_.searchQuery().quickFilter;
    const QString allTitle = TovrelL10n::filterAll();
    all_->setLook(pillLook(allTitle, !current));
    all_->setDescription("Show all clip types", "Filter by type: " + allTitle);
    all_->setSelectedForAccessibility(!current);
    all_->setVisible(!offered.empty());

    std::vector<std::pair<QuickClipFilter, ToolbarButton*>> kept;
    for (const QuickClipFilter filter : offered) {
        auto existing = std::ranges::find(pills_, filter, &std::pair<QuickClipFilter, ToolbarButton*>::first);
        ToolbarButton* pill = nullptr;
        if (existing != pills_.end()) {
            pill = existing->second;
            // What remains in `pills_` after the loop belongs to filters that are no longer
            // offered.
            pills_.erase(existing);
        } else {
            pill = new ToolbarButton(this);
            // The filter is captured once; that holds because a pill is only ever reused for the
            // same filter.
            pill->onClick = [this, filter] { model_.setQuickFilter(filter); };
            pill->show();
        }
        const QString label = TovrelL10n::quickFilterLabel(filter);
        pill->setLook(pillLook(label, current == filter));
        pill->setDescription("Filter by " + label, "Filter by type: " + label);
        pill->setSelectedForAccessibility(current == filter);
        kept.emplace_back(filter, pill);
    }
    for (const auto& [filter, gone] : pills_) {
        gone->hide();
        // Deletion waits for the event loop, so a pill whose click is still being handled stays
        // valid until then.
        gone->deleteLater();
    }
    pills_ = std::move(kept);
    // Works on the new `pills_`, so it has to come after the swap.
    layoutPills();
    // The row that holds the strip lays itself out again only when the strip's size changes.
    if (const QSize hint = sizeHint(); hint != announcedSize_) {
        announcedSize_ = hint;
        updateGeometry();
    }
}

// Must add up to what `layoutPills` uses. With "All" at 40 and pills of 50 and 60, the width is 40
// + 4 + 50 + 4 + 60 = 158, and the pills start at 0, 44 and 98.
QSize StavelQuickFilterStrip::sizeHint() const {
    if (pills_.empty()) return {0, 0};
    int width = all_->sizeHint().width();
    for (const auto& [filter, pill] : pills_) width += kSpacing + pill->sizeHint().width();
    return {width, kHeight};
}

void StavelQuickFilterStrip::layoutPills() {
    int x = 0;
    for (ToolbarButton* pill : pills()) {
        pill->setGeometry(x, 0, pill->sizeHint().width(), kHeight);
        x += pill->sizeHint().width() + kSpacing;
    }
}

}  // namespace quellio
