/*
 * Shows clips and bursts as one row that scrolls sideways, with cells only for the entries near
 * the viewport. New state enters as a snapshot through `apply`, may wait there while the strip is
 * hidden, and is then committed in a fixed order: index, primary entry, geometry, scroll offset,
 * cells. Each of these steps reads what earlier ones have set. Frames are kept in document
 * coordinates, and `documentOrigin` converts them to the widget's. Scrolling, hovering and
 * resizing also end in `layoutVisibleCells`, while clicks and menu actions go to the model.
 */
#include "TovrelUI/Strip/StavelCardStripNSView.h"

#include <algorithm>
#include <cmath>

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/BurstTileNSView.h"
#include "TovrelUI/Cards/ClipCardNSView.h"
#include "TovrelUI/Cards/ClipCardRenderer.h"
#include "TovrelUI/Cards/StavelCardMenuBuilder.h"
#include "TovrelUI/Cards/StavelHoverFooterBar.h"
#include "TovrelUI/Strip/CardDragTracker.h"
#include "TovrelUI/Strip/StripAccessibilityBridge.h"

namespace quellio {
namespace {

constexpr std::size_t kParkedCardCapacity = 24;
constexpr std::size_t kParkedTileCapacity = 12;

// Both caches are reached without a strip, so emptying them affects every strip. It happens when
// the model has no items left, and when the accessibility options change and the pictures would
// show the old ones.
void emptyRenderCaches() {
    ClipCardRenderer::cache().removeAll();
    BurstTileNSView::chromeCache().removeAll();
}

}  // namespace

// An entry holds either a burst or an item. The flag is part of the identity and tells `cellFor`
// which pool to search.
StavelCardStripNSView::EntryID StavelCardStripNSView::EntryID::of(const StavelStripEntry& entry) {
    return entry.burst() ? EntryID{.id = entry.burst()->id, .isBurst = true} : EntryID{.id = entry.item()->id};
}

StavelCardStripNSView::StavelCardStripNSView(AppModel& model, std::shared_ptr<CardDragTracker> dragTracker,
                                             QWidget* parent)
    : QWidget(parent),
      model_(model),
      dragTracker_(dragTracker ? std::move(dragTracker) : std::make_shared<CardDragTracker>()),
      accessibilityBridge_(std::make_unique<StripAccessibilityBridge>(*this, model)),
      hoverFooterBar_(new StavelHoverFooterBar(this)),
      cards_(kParkedCardCapacity),
      tiles_(kParkedTileCapacity) {
    resize(0, 0);  // nothing is scrolled into view against Qt's made-up first size
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, Qt reports moves only while a button is down, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAcceptDrops(true);

    hoverFooterBar_->onCopy = [this](const ClipRef& clip) { return model_.copyItem(clip->id); };
    hoverFooterBar_->onUnpin = [this](const ClipRef& clip) { model_.pinItems({clip->id}, std::nullopt); };
    hoverFooterBar_->onPinButtonClicked = [this](const ClipRef& clip, QWidget& button) {
        StavelCardMenuBuilder::presentFooterPinMenu(clip, button, model_);
    };
    // This callback and the two on the model capture the strip, so the destructor has to clear
    // them: the shared tracker and the model can outlive it.
    dragTracker_->onDragStarted = [this] { clearPressedAndPendingClick(); };
    model_.selectedCardAnchorScreenMidXProvider = [this] { return selectedCardScreenMidX(); };
    model_.onPresentPinPicker = [this] { presentPinPickerForSelection(); };
}

StavelCardStripNSView::~StavelCardStripNSView() {
    dragTracker_->onDragStarted = nullptr;
    model_.selectedCardAnchorScreenMidXProvider = nullptr;
    model_.onPresentPinPicker = nullptr;
}

void StavelCardStripNSView::apply(Snapshot snapshot) {
    if (model_.items()->empty()) emptyRenderCaches();
    // The first snapshot never waits, since much of the strip dereferences `snapshot_`; nor does
    // one with a preview hover. A waiting snapshot is replaced by the next, so only the latest is
    // committed when the strip is shown or painted.
    const bool canWait = snapshot_ && !isVisible() && !snapshot.previewHoveredItemID;
    pendingSnapshot_ = std::move(snapshot);
    if (!canWait) commitPendingSnapshot();
}

void StavelCardStripNSView::commitPendingSnapshot() {
    // The pending snapshot is taken out before the commit starts, so a call from within it finds
    // nothing to commit twice.
    if (pendingSnapshot_) commitSnapshot(*std::exchange(pendingSnapshot_, std::nullopt));
}

void StavelCardStripNSView::commitSnapshot(Snapshot snapshot) {
    const std::optional<Snapshot> old = std::exchange(snapshot_, std::move(snapshot));
    // True for each field on the first commit, when there is no old snapshot.
    const auto changed = [&](auto field) { return !old || *old.*field != *snapshot_.*field; };

    const bool hasNewEntries = changed(&Snapshot::entries);
    const bool hasNewPrimary = changed(&Snapshot::primarySelectedID);
    if (hasNewEntries) entryIndex_ = StripEntryIndex(snapshot_->entries, entryIndex_);
    // Needs the index rebuilt just above, through which the primary entry is found.
    if (hasNewEntries || hasNewPrimary) primaryEntryIndex_ = findPrimaryEntry();
    if (old && changed(&Snapshot::accessibilityOptions)) emptyRenderCaches();

    const bool needsFullCommit = !old || !old->hasSameLayoutInputs(*snapshot_);
    if (needsFullCommit) {
        updateDocumentGeometry();
        // A first snapshot, another pinboard or a flipped direction begins at the start; otherwise
        // the user's scroll position is kept. The geometry must be current by now, as it supplies
        // the start.
        if (changed(&Snapshot::isRTL) || changed(&Snapshot::activePinboardID)) {
            exactScrollOffset_ = geometry_.startOffset();
        }
        update();
    }
    // Scrolling comes first, so that no card is configured for a place that is about to leave the viewport.
    if (primaryEntryIndex_ && (hasNewPrimary || changed(&Snapshot::searchHighlightQuery))) {
        // Not `scrollTo`, which would lay out the cells once more than needed.
        setScrollOffset(geometry_.offsetRevealing(*primaryEntryIndex_, scrollOffset()));
    }
    layoutVisibleCells(needsFullCommit);
    notifyLoupeOfMove();

    if (hasNewEntries) accessibilityBridge_->entriesDidChange();
    if (hasNewPrimary || changed(&Snapshot::selectedItemIDs)) accessibilityBridge_->selectionDidChange();
}

void StavelCardStripNSView::updateDocumentGeometry() {
    geometry_ = StripGeometry({.entryCount = snapshot_->entries->size(),
                               .tiles = entryIndex_.tiles(),
                               .isCompact = snapshot_->isCompact,
                               .isRTL = snapshot_->isRTL},
                              size());
    // Fewer entries or a wider strip can leave the old offset outside the new geometry.
    exactScrollOffset_ = geometry_.clampedOffset(exactScrollOffset_);
}

std::optional<std::size_t> StavelCardStripNSView::findPrimaryEntry() const {
    if (!snapshot_->primarySelectedID) return std::nullopt;
    if (const auto index = entryIndex_.indexOfItem(*snapshot_->primarySelectedID)) return index;
    // A clip inside a folded burst has no entry of its own, so the burst's lead clip is looked up
    // in its place.
    const std::optional<ClipBurst> burst = model_.burstContaining(*snapshot_->primarySelectedID);
    return burst ? entryIndex_.indexOfItem(burst->lead->id) : std::nullopt;
}

// Cells move by whole units while the exact offset keeps the fraction, so small wheel steps add
// up: three steps of 0.4 from zero show as 0, 1 and 1.
qreal StavelCardStripNSView::scrollOffset() const {
    return std::round(exactScrollOffset_);
}

void StavelCardStripNSView::scrollTo(qreal offset) {
    if (!setScrollOffset(offset)) return;
    layoutVisibleCells(false);
    notifyLoupeOfMove();
}

/// Answers whether the cells have to move.
bool StavelCardStripNSView::setScrollOffset(qreal offset) {
    const qreal previous = scrollOffset();
    exactScrollOffset_ = geometry_.clampedOffset(offset);
    // The exact offset is stored even if the rounded one stays: going from 10.2 to 10.4 moves
    // nothing.
    if (scrollOffset() == previous) return false;
    // Done while the pressed cell is still placed; the layout that follows may recycle it.
    setPressedEntry(std::nullopt);
    update();
    return true;
}

void StavelCardStripNSView::scrollPrimaryIntoViewIfNeeded() {
    if (primaryEntryIndex_) scrollTo(geometry_.offsetRevealing(*primaryEntryIndex_, scrollOffset()));
}

void StavelCardStripNSView::notifyLoupeOfMove() const {
    if (model_.isLoupeOpen()) callIfSet(model_.onLoupeAnchorNeedsUpdate);
}

// Added to go from document to widget coordinates, subtracted to go back.
QPointF StavelCardStripNSView::documentOrigin() const {
    return {-scrollOffset(), 0};
}

QRectF StavelCardStripNSView::entryFrame(std::size_t index) const {
    return geometry_.entryFrame(index).translated(documentOrigin());
}

std::optional<std::size_t> StavelCardStripNSView::entryIndexAt(QPointF point) const {
    // While a button is held, Qt also reports points outside the widget, which must not hit
    // entries scrolled out of view.
    if (!QRectF(rect()).contains(point)) return std::nullopt;
    return geometry_.entryIndex(point - documentOrigin());
}

// The pointer leads into the current snapshot, so use it before anything that may commit another.
const StavelStripEntry* StavelCardStripNSView::entryAt(QPointF point) const {
    const std::optional<std::size_t> index = entryIndexAt(point);
    return index ? &(*snapshot_->entries)[*index] : nullptr;
}

std::optional<double> StavelCardStripNSView::selectedCardScreenMidX() const {
    if (!primaryEntryIndex_) return std::nullopt;
    // A card partly or wholly out of view is answered with the nearest edge: a center at -50
    // becomes 0.
    const qreal x = std::clamp<qreal>(entryFrame(*primaryEntryIndex_).center().x(), 0, width());
    return mapToGlobal(QPointF(x, 0)).x();
}

// Also true when nothing in the window has focus, or the window itself has it, as after a press on
// a card.
bool StavelCardStripNSView::resultsOwnKeyboardFocus(const QWidget& window) {
    const QWidget* focus = window.focusWidget();
    return !focus || focus == &window || dynamic_cast<const StavelCardStripNSView*>(focus);
}

void StavelCardStripNSView::showEvent(QShowEvent*) {
    commitPendingSnapshot();
}

void StavelCardStripNSView::hideEvent(QHideEvent*) {
    // No leave event and no release will follow.
    clearPressedAndPendingClick();
    movePointer(std::nullopt);
}

void StavelCardStripNSView::resizeEvent(QResizeEvent*) {
    // The first commit does the layout for whatever size the strip has by then.
    if (!snapshot_) return;
    updateDocumentGeometry();
    layoutVisibleCells(false);
}

}  // namespace quellio
