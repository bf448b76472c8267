/*
 * Turns a press on a card, followed by enough movement, into a system drag of one clip or of the
 * selection. `handle` remembers the press and starts `runDrag`, which blocks until the drag is
 * over while a timer feeds the pointer's position to `dragDidMove`. The first position outside the
 * visible panel fades it out and lets clicks through. `dragDidEnd` then reports an accepted drop
 * and resets, or fades the panel back in.
 */
#include "TovrelUI/Panel/ClipDragController.h"

#include <chrono>

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Windows/DragImageShape.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/ClipDrop.h"
#include "TovrelUI/Panel/ClipDragImage.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Strip/CardDragTracker.h"

namespace quellio {
namespace {

constexpr qreal kDragThreshold = 4;
constexpr qreal kFadeOutSeconds = 0.12;
constexpr qreal kFadeInSeconds = 0.15;
constexpr std::chrono::milliseconds kPointerPollInterval(16);

}  // namespace

ClipDragController::ClipDragController(AppModel& model, KeyableOverlayPanel& panel)
    : model_(model),
      panel_(panel),
      tracker_(std::make_shared<CardDragTracker>()),
      panelAlpha_(1, [this] { panel_.setAlpha(panelAlpha_.value()); }) {}

bool ClipDragController::handle(const QMouseEvent& event) {
    if (event.type() != QEvent::MouseMove) {
        pendingPress_.reset();
        if (event.type() == QEvent::MouseButtonPress && tracker_->hoveredItemID) {
            pendingPress_ = Press{.point = event.position(), .itemID = *tracker_->hoveredItemID};
        }
        return false;
    }
    // The distance is a straight line: 3 across and 3 down make about 4.2 and start a drag, 3
    // across alone do not.
    if (!pendingPress_ || QLineF(pendingPress_->point, event.position()).length() < kDragThreshold) return false;
    // The press is cleared first, so moves that arrive while `runDrag` blocks cannot start a
    // second drag, and one that fails to start needs a new press.
    return runDrag(std::exchange(pendingPress_, std::nullopt)->itemID);
}

void ClipDragController::reset() {
    pendingPress_.reset();
    hasLeftStavel_ = false;
    callIfSet(tracker_->onDragStarted);
    panel_.setClickThrough(false);
    panelAlpha_.set(1);
}

bool ClipDragController::runDrag(Uuid itemID) {
    const ClipRef pressedClip = model_.itemByID(itemID);
    if (!pressedClip) return false;
    // Pressing a card outside the selection drags that card alone, even when several others are
    // selected.
    const bool dragsSelection = model_.selectedItemIDs().size() > 1 && model_.selectedItemIDs().contains(itemID);
    const std::vector<ClipRef> clips = dragsSelection ? model_.orderedSelectedItems() : std::vector{pressedClip};
    std::unique_ptr<QMimeData> data = ClipDrop::dragProvider(clips, model_);
    if (data->formats().isEmpty()) return false;

    const ClipDragImage image = ClipDragImage::of(pressedClip, clips.size(), model_, panel_.devicePixelRatio());
    auto* drag = new QDrag(&panel_);  // Qt deletes it once the receiver has fetched the data
    drag->setMimeData(data.release());
    drag->setPixmap(image.pixmap);
    drag->setHotSpot(image.hotSpot);

    hasLeftStavel_ = false;
    model_.closeLoupe();
    callIfSet(tracker_->onDragStarted);

    // Qt does not tell the source of a drag where the pointer is.
    QTimer pointerPoll;
    pointerPoll.callOnTimeout([this] { dragDidMove(QCursor::pos()); });
    // `exec` runs an event loop of its own, in which this timer keeps firing.
    pointerPoll.start(kPointerPollInterval);
    const DragImageShape shape(image.pixmap);
    // Copy only: offered a move, a file manager would move the user's real file.
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    // The last poll may be some 16 ms old, so the pointer is checked once more; a quick drop just
    // outside could otherwise go unnoticed.
    dragDidMove(QCursor::pos());
    dragDidEnd(action != Qt::IgnoreAction);
    return true;
}

void ClipDragController::dragDidMove(QPoint screenPoint) {
    // Coming back over the panel does not undo the fade; the flag stays set until the drag ends.
    if (hasLeftStavel_ || !panel_.isVisible() || panel_.geometry().contains(screenPoint)) return;
    hasLeftStavel_ = true;
    setFadedOut(true);
}

void ClipDragController::dragDidEnd(bool wasAccepted) {
    // The callback runs before `reset`, which clears the flag and restores full opacity without a
    // fade.
    if (hasLeftStavel_ && wasAccepted) {
        callIfSet(onDroppedOutside);
        reset();
    } else if (std::exchange(hasLeftStavel_, false)) {
        setFadedOut(false);
    }
}

void ClipDragController::setFadedOut(bool isFadedOut) {
    const bool isQuick = isFadedOut && !SystemAppearance::current().reduceMotion;
    panel_.setClickThrough(isFadedOut);
    panelAlpha_.animateTo(isFadedOut ? 0 : 1, isQuick ? kFadeOutSeconds : kFadeInSeconds);
}

}  // namespace quellio
