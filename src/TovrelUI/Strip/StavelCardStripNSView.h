#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QWidget>

#include "TovrelUI/Strip/StripCellPool.h"
#include "TovrelUI/Strip/StripEntryIndex.h"
#include "TovrelUI/Strip/StripGeometry.h"
#include "TovrelUI/Strip/StripSnapshot.h"

class QMenu;

namespace quellio {

class AppModel;
class BurstTileNSView;
class ClipCardNSView;
class StavelHoverFooterBar;
class StripAccessibilityBridge;
class StripCell;
struct CardDragTracker;
struct ClipCardConfiguration;

/// The scrolling row of cards. It lays out, hit-tests and describes the last snapshot that it committed, and turns to
/// the model only for the cards' texts and to carry out commands; `StavelCardStripRepresentable` keeps it up to date.
///
/// It is one widget, which paints the cells of the entries near the viewport and has none for the others. Main thread
/// only; the model must outlive it.
class StavelCardStripNSView final : public QWidget {
public:
    using Snapshot = StripSnapshot;

    /// The tracker may be null.
    StavelCardStripNSView(AppModel& model, std::shared_ptr<CardDragTracker> dragTracker, QWidget* parent = nullptr);
    ~StavelCardStripNSView() override;

    /// A hidden strip only keeps the newest snapshot, and commits it when it is shown again.
    void apply(Snapshot snapshot);
    /// Commits the snapshot that a hidden strip keeps, as being shown does.
    void commitPendingSnapshot();
    /// The committed one; absent before the first.
    const std::optional<Snapshot>& snapshot() const { return snapshot_; }

    /// The document x at the strip's left edge.
    qreal scrollOffset() const;
    void scrollTo(qreal offset);
    void scrollPrimaryIntoViewIfNeeded();

    const StripEntryIndex& entryIndex() const { return entryIndex_; }
    /// The entry of the card that is drawn as the primary one: the primary clip's, or the lead's of its folded burst.
    std::optional<std::size_t> primaryEntryIndex() const { return primaryEntryIndex_; }
    /// Frames and points are in the strip's own coordinates.
    QRectF entryFrame(std::size_t index) const;
    std::optional<std::size_t> entryIndexAt(QPointF point) const;
    /// How the card at an index looks, whether or not it is in view.
    ClipCardConfiguration cardConfiguration(std::size_t index) const;
    const StripCellPool<ClipCardNSView>& cards() const { return cards_; }
    /// When the time in the header of a card in view will next read otherwise; none when no such time will change.
    std::optional<Date> nextTimeTextChange() const;
    /// Called when a cell would be painted again while the strip is hidden, such as when its thumbnail has arrived.
    std::function<void()> onRepaintWhileHidden;

    /// The middle of the primary card on the screen, or the nearer edge of the strip when that is out of sight.
    std::optional<double> selectedCardScreenMidX() const;
    void presentPinPickerForSelection();
    /// Folds or unfolds a burst, and tells the screen reader.
    void toggleBurstFromInteraction(const ClipBurst& burst, bool wasExpanded);
    /// The menu of the card or the tile at a point; null between them.
    std::unique_ptr<QMenu> buildContextMenu(QPointF point);

    StripAccessibilityBridge& accessibilityBridge() const { return *accessibilityBridge_; }
    /// Whether the window's keyboard focus is with the cards rather than in a control.
    static bool resultsOwnKeyboardFocus(const QWidget& window);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// Names an entry across snapshots. A burst shares its identifier with its lead clip.
    struct EntryID {
        Uuid id;
        bool isBurst = false;

        static EntryID of(const StavelStripEntry& entry);
        std::optional<Uuid> itemID() const { return isBurst ? std::nullopt : std::optional(id); }
        bool operator==(const EntryID&) const = default;
    };

    struct Press {
        EntryID entry;
        QPointF point;
    };

    // Snapshots and scrolling
    void commitSnapshot(Snapshot snapshot);
    void updateDocumentGeometry();
    std::optional<std::size_t> findPrimaryEntry() const;
    bool setScrollOffset(qreal offset);
    void notifyLoupeOfMove() const;
    QPointF documentOrigin() const;
    const StavelStripEntry* entryAt(QPointF point) const;

    // Cells
    void layoutVisibleCells(bool forceReconfigure);
    void placeCard(std::size_t index, bool forceReconfigure);
    void placeTile(std::size_t index);
    void attach(StripCell& cell, std::size_t index);
    ClipCardConfiguration withInteractiveState(ClipCardConfiguration config, std::size_t index) const;
    void updateHoverFooterBar();
    StripCell* cellFor(const std::optional<EntryID>& entry) const;
    std::optional<Uuid> hoveredItemID() const;

    // Painting
    void paintCells(QPainter& painter, const QRectF& area) const;
    void paintFadingEdge(QPainter& painter, const QRectF& band, Qt::Edge edge) const;
    const QImage& fadeMask(const QRectF& band, qreal scale, Qt::Edge edge) const;
    struct PlacedPicture;
    std::optional<std::vector<PlacedPicture>> picturesIn(const QRectF& area, qreal scale) const;

    // The pointer
    void movePointer(std::optional<QPointF> point);
    bool refreshHoveredEntry();
    void setPressedEntry(std::optional<EntryID> entry);
    void clearPressedAndPendingClick();
    void selectByClick(Uuid itemID, Qt::KeyboardModifiers modifiers);
    void setFooterBarClickable(bool isClickable);

    // Menus and drops
    std::unique_ptr<QMenu> buildBurstContextMenu(const ClipBurst& burst, bool isExpanded);
    bool takesDrag(const QDropEvent& event) const;
    ClipRef dropTarget(const QDropEvent& event) const;

    AppModel& model_;
    std::shared_ptr<CardDragTracker> dragTracker_;
    std::unique_ptr<StripAccessibilityBridge> accessibilityBridge_;
    StavelHoverFooterBar* hoverFooterBar_;

    std::optional<Snapshot> snapshot_;
    std::optional<Snapshot> pendingSnapshot_;
    StripEntryIndex entryIndex_;
    std::optional<std::size_t> primaryEntryIndex_;
    StripGeometry geometry_;
    /// Keeps the fractions that a slow swipe adds up from; the cells move by whole pixels.
    qreal exactScrollOffset_ = 0;

    EntryRange placedRange_;
    StripCellPool<ClipCardNSView> cards_;
    StripCellPool<BurstTileNSView> tiles_;

    /// Absent while the pointer is elsewhere.
    std::optional<QPointF> pointer_;
    std::optional<EntryID> hoveredEntry_;
    /// The entry that looks pressed.
    std::optional<EntryID> pressedEntry_;
    /// The entry that a release over it would click.
    std::optional<EntryID> pendingClick_;
    /// The last press, which a second one may make a double-click.
    std::optional<Press> firstPress_;

    /// The opacity of a fading edge, kept while its band stays as it is.
    struct FadeMask {
        QRectF band;
        QImage opacity;
    };
    mutable FadeMask leftFadeMask_;
    mutable FadeMask rightFadeMask_;

    /// Where a cell lies in the strip, and the picture that it paints there.
    struct PlacedPicture {
        QPointF topLeft;
        qint64 pictureKey = 0;
        bool operator==(const PlacedPicture&) const = default;
    };
    /// A fading edge as it was last painted, kept while the same pictures lie in the same band.
    struct FadedEdge {
        QRectF band;
        std::vector<PlacedPicture> cells;
        QImage layer;
    };
    mutable FadedEdge leftFadedEdge_;
    mutable FadedEdge rightFadedEdge_;
};

}  // namespace quellio
