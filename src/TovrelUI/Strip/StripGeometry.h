#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QRectF>

namespace quellio {

/// The entries `first` up to, but not including, `end`.
struct EntryRange {
    std::size_t first = 0;
    std::size_t end = 0;

    bool operator==(const EntryRange&) const = default;
};

/// How far the soft edges reach into the strip; 0 on a side where nothing is scrolled out of view.
struct EdgeFade {
    qreal leftWidth = 0;
    qreal rightWidth = 0;

    bool operator==(const EdgeFade&) const = default;
};

/// Where the entries of the card strip lie in its document, the long row that scrolls past the viewport.
///
/// All cards are equally wide, so frames are calculated rather than stored: only the burst tiles are remembered, and
/// neither memory nor time grows with the history. An `offset` is the document x at the viewport's left edge.
class StripGeometry {
public:
    struct Tile {
        std::size_t index = 0;
        bool isExpanded = false;
    };

    struct Row {
        std::size_t entryCount = 0;
        std::vector<Tile> tiles;  ///< The entries that are burst tiles, in order; every other entry is a card.
        bool isCompact = false;
        bool isRTL = false;
    };

    StripGeometry() = default;
    StripGeometry(const Row& row, QSizeF viewport);

    /// The least height in which the entries are shown whole, with room for their shadows.
    static qreal smallestFittingHeight(bool isCompact);
    /// Whether a strip of this height shows compact cards: in compact mode, and wherever regular cards would be cut.
    /// A strip that is not laid out yet follows the mode.
    static bool showsCompactCards(bool isCompactMode, qreal stripHeight);

    QRectF entryFrame(std::size_t index) const;
    /// The cards are numbered from 0 in strip order; a tile has no slot.
    std::optional<std::size_t> quickSlot(std::size_t index) const;
    /// Edges count as inside; the gap between two entries belongs to neither.
    std::optional<std::size_t> entryIndex(QPointF documentPoint) const;

    qreal largestOffset() const;
    /// The offset that shows the first entry.
    qreal startOffset() const;
    qreal clampedOffset(qreal offset) const;
    /// `offset` itself while the entry is well inside the viewport, else the offset that centres it.
    qreal offsetRevealing(std::size_t index, qreal offset) const;

    /// The entries that need a view: those in the viewport and a little beyond.
    EntryRange visibleIndexRange(qreal offset) const;
    EdgeFade edgeFade(qreal offset) const;

private:
    struct PlacedTile {
        std::size_t index;
        qreal width;
        qreal savedWidth;  ///< By how much this tile and all before it are narrower than as many cards.
    };

    std::size_t tileCountBefore(std::size_t index) const;
    const PlacedTile* tileAt(std::size_t index) const;
    qreal distanceFromStart(std::size_t index) const;
    qreal documentWidth() const;
    qreal cardOriginY() const;
    EntryRange entriesTouching(qreal left, qreal right) const;

    std::size_t entryCount_ = 0;
    std::vector<PlacedTile> tiles_;
    bool isCompact_ = false;
    bool isRTL_ = false;
    QSizeF viewport_{0, 0};
};

}  // namespace quellio
