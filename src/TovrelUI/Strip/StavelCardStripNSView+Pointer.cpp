// Hover, clicks and the wheel.

#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/BurstTileNSView.h"
#include "TovrelUI/Cards/ClipCardNSView.h"
#include "TovrelUI/Cards/StavelHoverFooterBar.h"
#include "TovrelUI/Kit/VoiceOverAnnouncer.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Strip/CardDragTracker.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

constexpr qreal kWheelStepPerLine = 28;
constexpr qreal kAnglePerNotch = QWheelEvent::DefaultDeltasPerStep;

/// How far the content is pushed to the right. The strip has one axis, which both of the device's drive.
qreal scrollDistance(const QWheelEvent& event) {
    // Some drivers report pixels for a wheel too, as a fixed number for each notch.
    const bool isPrecise = event.deviceType() == QInputDevice::DeviceType::TouchPad && !event.pixelDelta().isNull();
    const QPoint delta = isPrecise ? event.pixelDelta() : event.angleDelta();
    const qreal distance = std::abs(delta.y()) > std::abs(delta.x()) ? delta.y() : delta.x();
    if (isPrecise) return distance;
    return distance / kAnglePerNotch * QApplication::wheelScrollLines() * kWheelStepPerLine;
}

}  // namespace

void StavelCardStripNSView::enterEvent(QEnterEvent* event) {
    movePointer(event->position());
}

void StavelCardStripNSView::leaveEvent(QEvent*) {
    setPressedEntry(std::nullopt);
    movePointer(std::nullopt);
}

void StavelCardStripNSView::mouseMoveEvent(QMouseEvent* event) {
    const int doubleClickDistance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (!firstPress_ || QLineF(firstPress_->point, event->position()).length() > doubleClickDistance) {
        setFooterBarClickable(true);
    }
    movePointer(event->position());
}

void StavelCardStripNSView::movePointer(std::optional<QPointF> point) {
    pointer_ = point;
    if (refreshHoveredEntry()) layoutVisibleCells(false);
}

/// Answers whether another entry, or none, is under the pointer now.
bool StavelCardStripNSView::refreshHoveredEntry() {
    const StavelStripEntry* entry = pointer_ ? entryAt(*pointer_) : nullptr;
    const std::optional<EntryID> hovered = entry ? std::optional(EntryID::of(*entry)) : std::nullopt;
    dragTracker_->hoveredItemID = hovered ? hovered->itemID() : std::nullopt;
    return std::exchange(hoveredEntry_, hovered) != hovered;
}

void StavelCardStripNSView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    clearPressedAndPendingClick();
    const StavelStripEntry* entry = entryAt(event->position());
    if (!entry || hoverFooterBar_->hitsButton(event->position() - documentOrigin())) return;

    window()->setFocus(Qt::MouseFocusReason);
    pendingClick_ = EntryID::of(*entry);
    firstPress_ = Press{.entry = *pendingClick_, .point = event->position()};
    setPressedEntry(pendingClick_);
}

void StavelCardStripNSView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::optional<EntryID> pressed = std::exchange(pendingClick_, std::nullopt);
    setPressedEntry(std::nullopt);
    const StavelStripEntry* entry = entryAt(event->position());
    if (!entry || EntryID::of(*entry) != pressed) return;

    if (entry->burst()) {
        toggleBurstFromInteraction(*entry->burst(), entry->isExpanded());
    } else {
        selectByClick(pressed->id, event->modifiers());
        setFooterBarClickable(false);
    }
}

/// The first click on a card at the edge scrolls it to the middle, so the second lands on something else. The clip that
/// is meant is the one that took the first press.
void StavelCardStripNSView::mouseDoubleClickEvent(QMouseEvent* event) {
    const std::optional<Uuid> itemID = firstPress_ ? firstPress_->entry.itemID() : std::nullopt;
    if (event->button() != Qt::LeftButton || !itemID) return mousePressEvent(event);
    clearPressedAndPendingClick();
    model_.pasteItem(*itemID, event->modifiers().testFlag(Qt::ShiftModifier));
}

/// For the same reason, a button that scrolls in under the resting pointer must not catch the second click.
void StavelCardStripNSView::setFooterBarClickable(bool isClickable) {
    hoverFooterBar_->setAttribute(Qt::WA_TransparentForMouseEvents, !isClickable);
}

void StavelCardStripNSView::selectByClick(Uuid itemID, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::ControlModifier)) {
        model_.toggleSelection(itemID);
    } else if (modifiers.testFlag(Qt::ShiftModifier)) {
        model_.extendSelection(itemID);
    } else {
        model_.selectSingle(itemID);
    }
}

void StavelCardStripNSView::toggleBurstFromInteraction(const ClipBurst& burst, bool wasExpanded) {
    model_.toggleBurstExpanded(burst.id);
    VoiceOverAnnouncer::announce((wasExpanded ? "Folded " : "Expanded ") +
                                 TovrelL10n::burstShotCount(burst.totalCount()));
}

void StavelCardStripNSView::setPressedEntry(std::optional<EntryID> entry) {
    if (entry == pressedEntry_) return;
    if (StripCell* cell = cellFor(pressedEntry_)) cell->setPressed(false, snapshot_->reduceMotion);
    pressedEntry_ = entry;
    if (StripCell* cell = cellFor(pressedEntry_)) cell->setPressed(true, snapshot_->reduceMotion);
}

void StavelCardStripNSView::clearPressedAndPendingClick() {
    pendingClick_.reset();
    firstPress_.reset();
    setPressedEntry(std::nullopt);
    setFooterBarClickable(true);
}

void StavelCardStripNSView::wheelEvent(QWheelEvent* event) {
    scrollTo(exactScrollOffset_ - scrollDistance(*event));
}

}  // namespace quellio
