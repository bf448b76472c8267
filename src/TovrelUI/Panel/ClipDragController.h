#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointF>

#include "TovrelCore/Base/Uuid.h"
#include "TovrelUI/Kit/AnimatedValue.h"

class QMouseEvent;

namespace quellio {

class AppModel;
class KeyableOverlayPanel;
struct CardDragTracker;

/// Turns a press on a card, followed by a move, into a drag of that clip or of the selection around it. Once the
/// pointer has left the panel, the panel fades out and lets the drag through to what it covers. Main thread only.
class ClipDragController {
public:
    ClipDragController(AppModel& model, KeyableOverlayPanel& panel);

    /// A drag that had left the panel ended with an accepted drop.
    std::function<void()> onDroppedOutside;

    const std::shared_ptr<CardDragTracker>& tracker() const { return tracker_; }

    /// Takes the panel's left-button events. Answers true for the one that starts a drag, once that drag is over.
    bool handle(const QMouseEvent& event);
    /// Forgets the press, and makes the panel whole again at once.
    void reset();

private:
    struct Press {
        QPointF point;
        Uuid itemID;
    };

    bool runDrag(Uuid itemID);
    void dragDidMove(QPoint screenPoint);
    void dragDidEnd(bool wasAccepted);
    void setFadedOut(bool isFadedOut);

    AppModel& model_;
    KeyableOverlayPanel& panel_;
    std::shared_ptr<CardDragTracker> tracker_;
    std::optional<Press> pendingPress_;
    bool hasLeftStavel_ = false;
    AnimatedValue<qreal> panelAlpha_;
};

}  // namespace quellio
