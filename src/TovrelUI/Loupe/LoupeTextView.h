#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QAbstractScrollArea>

#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {

/// A scrolling view of a whole text, however long, in lines that wrap. The text is cut once into blocks at its line
/// breaks, and long lines into pieces; only the blocks in sight are shaped, and the others are given an estimated
/// height until they come into sight. Main thread only.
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

    /// How many blocks have been shaped since `setContent`: what scrolling costs.
    int shapedBlockCount() const { return shapedCount_; }
    int blockCount() const { return static_cast<int>(blocks_.size()); }
    /// The height of all blocks, shaped or estimated.
    qreal contentHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Block {
        int start = 0;
        int length = 0;
        qreal height = 0;
        bool isShaped = false;
    };

    void cutIntoBlocks();
    qreal estimatedHeight(const Block& block) const;
    void resetHeights();
    void setHeight(Block& block, std::size_t index, qreal height);
    const TextLayout& shape(int index);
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
    /// The top of each block, and the bottom of the last, known up to `knownTops_`; a change of height forgets those
    /// below it, which are worked out again only as far as they are asked for.
    mutable std::vector<qreal> tops_;
    mutable std::size_t knownTops_ = 0;
    qreal totalHeight_ = 0;
    std::map<int, TextLayout> shaped_;
    qreal shapedWidth_ = -1;
    qreal characterWidth_ = 7;
    int shapedCount_ = 0;
    int selectionAnchor_ = 0;
    int selectionEnd_ = 0;
};

}  // namespace quellio
