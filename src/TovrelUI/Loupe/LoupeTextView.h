#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QAbstractScrollArea>

#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {

/// A scrolling view of a whole text, however long, in lines that wrap. The text is cut once into blocks at its line
/// breaks. Where each line of a block starts is found by `WrappedLineStarts`, whose one rule of wrapping every part of
/// the view takes its lines from: each line is painted from its start to the next line's start as a line of its own,
/// the scroll range is the lines found, and the pointer selects in them. Only the blocks in sight have their lines
/// found and shaped; the others are given an estimated height until they come into sight. Meanwhile the long lines are
/// laid out ahead on threads of their own, from their starts, so that going far into one soon finds its lines there.
/// Main thread only.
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
        int end() const { return start + length; }
    };

    void cutIntoBlocks();
    bool isLong(const Block& block) const;
    qreal pitch() const;
    qreal estimatedHeight(int length) const;
    void resetHeights();
    void setHeight(Block& block, std::size_t index, qreal height);
    /// Where the block's lines start, as far as they are known, and where the last of them ends: the first starts at
    /// the block's start, and they are all known once the last ends at the block's end.
    std::vector<int>& linesOf(int index);
    /// Finds the block's lines until `count` are known, or all of them, and gives the block its height.
    std::vector<int>& findLines(int index, std::size_t count);
    /// Adds what was laid out ahead of the block to its lines; `wait` waits for more if the thread is on it.
    bool adoptLaidOutAhead(int index, std::vector<int>& lines, bool wait);
    void startLayingOutAhead();
    /// Finds the lines of the blocks in sight, whose heights then move the scroll range and perhaps the place in it.
    void findLinesInSight();
    /// The line from `start` to `end`, shaped on its own.
    const TextLayout& shapedLine(int start, int end);
    /// Paints the lines in sight of the block whose top is at `top` in the viewport.
    void paintBlock(QPainter& painter, int index, qreal top);
    /// The offset in the text nearest to a point of the viewport.
    int offsetAt(QPointF point);
    void updateScrollRange();
    int blockAt(qreal y) const;
    qreal blockTop(int index) const;
    qreal textWidth() const;

    QString text_;
    TextAttributes attributes_;
    /// The attributes of each line painted on its own.
    TextAttributes lineAttributes_;
    std::vector<TextSpan> spans_;
    int padding_ = 0;
    std::vector<Block> blocks_;
    bool hasLongLine_ = false;
    /// The top of each block, and the bottom of the last, known up to `knownTops_`; a change of height forgets those
    /// below it, which are worked out again only as far as they are asked for.
    mutable std::vector<qreal> tops_;
    mutable std::size_t knownTops_ = 0;
    qreal totalHeight_ = 0;
    /// By the block's index: of long blocks, as far as they are found; of a bounded number of short ones, whole.
    std::map<int, std::vector<int>> lines_;
    std::size_t shortBlocksWithLines_ = 0;
    std::unique_ptr<AheadLayout> ahead_;
    /// By the offset of their first character.
    std::map<int, TextLayout> shaped_;
    qreal shapedWidth_ = -1;
    qreal characterWidth_ = 7;
    int selectionAnchor_ = 0;
    int selectionEnd_ = 0;
};

}  // namespace quellio
