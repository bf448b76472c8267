// The menus of cards and tiles, and reordering a pinboard by dropping one card on another.

#include <set>

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/ClipDrop.h"
#include "TovrelUI/Cards/StavelCardMenuBuilder.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

/// From the card's top left corner.
constexpr QPointF kPinPickerOffset(12, 32);

// A clip that occurs twice is counted once.
std::set<Uuid> idsOf(const std::vector<ClipRef>& clips) {
    std::set<Uuid> ids;
    for (const ClipRef& clip : clips) ids.insert(clip->id);
    return ids;
}

/// Never a move: the drag also carries the user's files.
void acceptAsCopy(QDropEvent& event, bool isAccepted) {
    event.setDropAction(Qt::CopyAction);
    event.setAccepted(isAccepted);
}

}  // namespace

// Between two entries there is no menu, and nothing pops up.
void StavelCardStripNSView::contextMenuEvent(QContextMenuEvent* event) {
    if (auto menu = buildContextMenu(event->pos()))
        StavelCardMenuBuilder::popUp(std::move(menu), event->globalPos(), *this);
}

std::unique_ptr<QMenu> StavelCardStripNSView::buildContextMenu(QPointF point) {
    const StavelStripEntry* entry = entryAt(point);
    if (!entry) return nullptr;
    if (entry->burst()) return buildBurstContextMenu(*entry->burst(), entry->isExpanded());
    return StavelCardMenuBuilder::buildContextMenu(entry->item(), model_);
}

// The actions hold their own copy of the burst, so they still work if a new snapshot replaces the
// entries while the menu is open. `isExpanded` is the state at the time of building: it picks the
// wording here and in the later announcement. With the strip as their context, the actions are
// disconnected if it is destroyed.
std::unique_ptr<QMenu> StavelCardStripNSView::buildBurstContextMenu(const ClipBurst& burst, bool isExpanded) {
    const QString shots = TovrelL10n::burstShotCount(burst.totalCount());
    const QString toggleWord = isExpanded ? TovrelL10n::burstFold() : TovrelL10n::burstExpand();
    auto menu = std::make_unique<QMenu>();
    menu->addAction(toggleWord + " (" + shots + ")", this,
                    [this, burst, isExpanded] { toggleBurstFromInteraction(burst, isExpanded); });
    menu->addSeparator();
    menu->addAction("Copy All " + shots, this, [this, burst] { model_.copyItemsToClipboard(burst.allItems(), false); });
    menu->addSeparator();
    menu->addAction("Delete Burst (" + shots + ")", this,
                    [this, burst] { model_.deleteItems(idsOf(burst.allItems())); });
    return menu;
}

void StavelCardStripNSView::presentPinPickerForSelection() {
    // Has to come before `primaryEntryIndex_` is read, since flushing may bring a new snapshot.
    model_.flushChanges();  // the selection may have moved a moment ago
    if (!primaryEntryIndex_) return;
    // Scrolls first, because `entryFrame` depends on the scroll offset; the other way round, the
    // picker would open where the card used to be. A card that ends up at (300, 10) gets its
    // picker at (312, 42).
    scrollPrimaryIntoViewIfNeeded();
    const QPointF point = entryFrame(*primaryEntryIndex_).topLeft() + kPinPickerOffset;
    const ClipRef clip = (*snapshot_->entries)[*primaryEntryIndex_].item();
    StavelCardMenuBuilder::presentPinPicker(clip, point.toPoint(), *this, model_);
}

void StavelCardStripNSView::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends no moves to a widget that refused the drag on entering, which may well happen between two cards.
    acceptAsCopy(*event, takesDrag(*event));
}

// Stricter than entering: gaps and burst tiles refuse the drop, and the answer changes as the
// pointer passes over them.
void StavelCardStripNSView::dragMoveEvent(QDragMoveEvent* event) {
    acceptAsCopy(*event, dropTarget(*event) != nullptr);
}

void StavelCardStripNSView::dropEvent(QDropEvent* event) {
    const ClipRef target = dropTarget(*event);
    // The payload is decoded only once a target card is known, and only one of the clip kind is
    // accepted and reorders the pinboard.
    const std::optional<ClipDrop::Payload> dragged = target ? ClipDrop::decode(*event->mimeData()) : std::nullopt;
    const bool isClip = dragged && dragged->kind == ClipDrop::Payload::Kind::clip;
    acceptAsCopy(*event, isClip);
    if (isClip) model_.reorderPinboardItem(dragged->id, target->id);
}

// Reordering needs an active pinboard; without one every drag is refused.
bool StavelCardStripNSView::takesDrag(const QDropEvent& event) const {
    return model_.activePinboardID() && ClipDrop::carriesClip(*event.mimeData());
}

// Null when the drag is not taken, when the point lies between entries, and over a burst tile,
// whose entry has no item.
ClipRef StavelCardStripNSView::dropTarget(const QDropEvent& event) const {
    const StavelStripEntry* entry = takesDrag(event) ? entryAt(event.position()) : nullptr;
    return entry ? entry->item() : nullptr;
}

}  // namespace quellio
