#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QAbstractScrollArea>

#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {

/// A scrolling view of a whole text, however long, in lines that wrap. The text is cut once into blocks at its line
/// breaks; only the blocks in sight are shaped, and the others are given an estimated height until they come into
/// sight. A long line is shaped in pieces, each from where the last one's wrapped lines ended, so it wraps as one text
/// and costs only as much as is shown of it. Meanwhile the long lines are laid out ahead on threads of their own, from
/// their starts and mostly from measured words rather than shaped text (`WrappedLineStarts`), so that going far into
/// one soon finds the pieces above laid out. Main thread only.
class LoupeTextView : public QAbstractScrollArea {
public:
    explicit LoupeTextView(QWidget* parent = nullptr);
    ~LoupeTextView() override;

    /// Starts at the top. Spans are in UTF-16 units of `text`.
    void setContent(const QString& text, const TextAttributes& attributes, const std::vector<TextSpan>& spans = {});
    void setPadding(int padding);
    const QString& text() const { return text_; }

    /// The text that the pointer has selected; empty for none.
    QString selectedText() const;
    /// Selects UTF-16 units `start` to `end` of the text, as a drag would.
    void select(int start, int end);
    /// Offered by the menu of a selection.
    std::function<void(const QString& text)> onCopy;

    /// How many blocks, or pieces of long ones, have been shaped since `setContent`: what scrolling costs.
    int shapedBlockCount() const { return shapedCount_; }
    int blockCount() const { return static_cast<int>(blocks_.size()); }
    /// The height of all blocks, shaped or estimated.
    qreal contentHeight() const;
    /// Whether every long line has been laid out ahead to its end.
    bool isLaidOutAhead() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class AheadLayout;

    /// One line of the text, up to its line break.
    struct Block {
        int start = 0;
        int length = 0;
        qreal height = 0;
    };
    /// Wrapped lines of a long block, starting where the piece before it ended.
    struct Piece {
        int start = 0;
        int length = 0;
        /// From the top of the block.
        qreal top = 0;
        qreal height = 0;
    };
    /// The pieces of a long block laid out so far, in order from its start.
    struct Chain {
        std::vector<Piece> pieces;
        int end = 0;
    };

    void cutIntoBlocks();
    qreal estimatedHeight(int length) const;
    void resetHeights();
    void setHeight(Block& block, std::size_t index, qreal height);
    /// The piece of the block that holds `y`, from the top of the block; a short block is one piece.
    Piece pieceAt(int index, qreal y);
    void layOutNextPiece(int index, Chain& chain);
    /// Adds what was laid out ahead of the block to its pieces; `wait` waits for one more piece if the thread is on it.
    void adoptLaidOutAhead(int index, Chain& chain, bool wait);
    void addPiece(int index, Chain& chain, int length, int lines);
    void startLayingOutAhead();
    /// The layout of the text from `start`, as far as a piece of the block is shaped from.
    const TextLayout& shape(int index, int start);
    int chunkEnd(const Block& block, int start) const;
    /// Paints what is in sight of the block whose top is at `top` in the viewport.
    void paintBlock(QPainter& painter, int index, qreal top);
    /// The offset in the text nearest to a point of the viewport.
    int offsetAt(QPointF point);
    void updateScrollRange();
    int blockAt(qreal y) const;
    qreal blockTop(int index) const;
    qreal textWidth() const;

    QString text_;
    TextAttributes attributes_;
    std::vector<TextSpan> spans_;
    int padding_ = 0;
    std::vector<Block> blocks_;
    bool hasLongLine_ = false;
    /// The top of each block, and the bottom of the last, known up to `knownTops_`; a change of height forgets those
    /// below it, which are worked out again only as far as they are asked for.
    mutable std::vector<qreal> tops_;
    mutable std::size_t knownTops_ = 0;
    qreal totalHeight_ = 0;
    std::map<int, Chain> chains_;
    std::unique_ptr<AheadLayout> ahead_;
    /// By the offset of their first character.
    std::map<int, TextLayout> shaped_;
    qreal shapedWidth_ = -1;
    qreal characterWidth_ = 7;
    int shapedCount_ = 0;
    int selectionAnchor_ = 0;
    int selectionEnd_ = 0;
};

}  // namespace quellio
