#include "TovrelUI/Strip/StavelCardStripRepresentable.h"

#include <QEvent>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"
#include "TovrelUI/Strip/StripGeometry.h"

namespace quellio {

StavelCardStripRepresentable::StavelCardStripRepresentable(AppModel& model, Options options, QWidget* parent)
    : model_(model),
      options_(std::move(options)),
      view_(std::make_unique<StavelCardStripNSView>(model, options_.dragTracker, parent)),
      modelChanges_(model.observe([this] { updateView(); })),
      appearanceChanges_(SystemAppearance::observe([this] { updateView(); })) {
    view_->installEventFilter(this);
    updateView();
}

StavelCardStripRepresentable::~StavelCardStripRepresentable() = default;

bool StavelCardStripRepresentable::eventFilter(QObject*, QEvent* event) {
    const bool changesCompactness = event->type() == QEvent::Resize && showsCompactCards() != showsCompactCards_;
    if (event->type() == QEvent::LayoutDirectionChange || changesCompactness) updateView();
    return false;
}

void StavelCardStripRepresentable::updateView() {
    showsCompactCards_ = showsCompactCards();
    view_->apply(makeSnapshot());
}

bool StavelCardStripRepresentable::showsCompactCards() const {
    return StripGeometry::showsCompactCards(model_.isCompactMode(), view_->height());
}

StripSnapshot StavelCardStripRepresentable::makeSnapshot() const {
    const SystemAppearance& appearance = SystemAppearance::current();
    return {.entries = model_.stripEntries(),
            .pinboards = model_.pinboards(),
            .activePinboardID = model_.activePinboardID(),
            .selectedItemIDs = model_.selectedItemIDs(),
            .primarySelectedID = model_.primarySelectedID(),
            .isCompact = showsCompactCards_,
            .quickPasteSymbol = std::string(symbol(model_.settings().shortcuts.quickPasteModifier)),
            .referenceDate = options_.referenceDate.value_or(model_.stavelReferenceDate()),
            .previewHoveredItemID = options_.previewHoveredItemID,
            .isDark = appearance.isDark,
            .reduceMotion = appearance.reduceMotion,
            .isRTL = view_->isRightToLeft(),
            .searchHighlightQuery = std::string(text::trimmed(model_.searchQuery().text)),
            .accessibilityOptions = AccessibilityDisplayOptions::of(appearance)};
}

}  // namespace quellio
