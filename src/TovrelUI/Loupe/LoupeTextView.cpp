#include "TovrelUI/Loupe/LoupeTextView.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "TovrelCore/Base/Text.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/WrappedLineStarts.h"

namespace quellio {
namespace {

/// A line longer than this is shaped in pieces of about this many UTF-16 units, so that no piece is costly to shape.
constexpr int kLongestBlock = 2048;
/// Shorter lines are laid out ahead on one thread, soon enough.
constexpr int kShortestPartOnAThread = 1 << 18;
constexpr int kMostPartsOnThreads = 4;
/// How many shaped pieces are kept for scrolling back.
constexpr std::size_t kKeptLayouts = 256;
constexpr qreal kSelectionOpacity = 0.3;

int partsOnThreads() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, kMostPartsOnThreads);
}

/// The wrapped lines that a piece of a long line keeps of the text shaped for it, and how far they reach.
struct PieceBreak {
    int length = 0;
    int lines = 0;
};

/// Of the text from `start` to `end` shaped as `layout`, the last line may go on past the end of what was shaped,
/// unless the line of the text ends there: the next piece starts with it.
PieceBreak breakOf(const TextLayout& layout, int start, int end, int lineEnd) {
    int lines = layout.lineCount();
    int length = end - start;
    if (end < lineEnd && lines > 1 && layout.lineStart(lines - 1) > 0) length = layout.lineStart(--lines);
    return {.length = length, .lines = lines};
}

}  // namespace

/// Lays out the long lines of a text piece after piece from their starts, in order, on a thread of its own and the
/// threads that it finds the lines with. Each piece is cut as the view cuts it and keeps the lines that the view would
/// set in it, so the pieces are the view's own.
class LoupeTextView::AheadLayout {
public:
    struct Line {
        int start = 0;
        int end = 0;
    };

    AheadLayout(QString text, std::vector<Line> lines, const TextAttributes& attributes, qreal width,
                std::vector<TextSpan> spans, std::function<void()> onDone)
        : text_(std::move(text)),
          lines_(std::move(lines)),
          attributes_(attributes),
          width_(width),
          spans_(std::move(spans)),
          onDone_(std::move(onDone)),
          thread_([this](const std::stop_token& stop) { run(stop); }) {}

    /// The pieces of the line that starts at `start`, from the `known`th on. With `wait`, when the thread is on that
    /// line, waits until it has laid out one more piece or the line's end.
    std::vector<PieceBreak> piecesFrom(int start, std::size_t known, bool wait) {
        std::unique_lock lock(mutex_);
        std::vector<PieceBreak>& pieces = pieces_[start];
        if (wait) changed_.wait(lock, [&] { return current_ != start || pieces.size() > known; });
        if (pieces.size() <= known) return {};
        return {pieces.begin() + static_cast<std::ptrdiff_t>(known), pieces.end()};
    }

    bool isDone() const {
        const std::scoped_lock lock(mutex_);
        return current_ == kDone;
    }

private:
    static constexpr int kDone = INT_MAX;
    using Clock = std::chrono::steady_clock;
    /// The view waits for pieces while going far into a line, and is woken for so many at once, or as many as are
    /// laid out in a short while where they come slowly.
    static constexpr std::size_t kPiecesHandedOnTogether = 32;
    static constexpr std::chrono::milliseconds kLongestWaitForPieces{2};

    void run(const std::stop_token& stop) {
        for (const Line& line : lines_) {
            setCurrent(line.start);
            WrappedLineStartsInParallel starts(text_, line.start, line.end, attributes_, width_, spans_,
                                               partsOnThreads(), kShortestPartOnAThread, stop);
            std::vector<PieceBreak> ready;
            const auto publish = [&] {
                {
                    const std::scoped_lock lock(mutex_);
                    std::vector<PieceBreak>& pieces = pieces_[line.start];
                    pieces.insert(pieces.end(), ready.begin(), ready.end());
                }
                ready.clear();
                changed_.notify_all();
            };
            // The pieces are cut as the view cuts them, each keeping the lines that start in it but the last, which
            // the next piece starts with, unless the line ends in it.
            int pieceStart = line.start;
            int pieceEnd = stretchEnd(text_, pieceStart, line.end, kLongestBlock);
            int lines = 1;
            int lastStart = pieceStart;
            auto lastHandedOn = Clock::now();
            for (int next = starts.next();;) {
                if (stop.stop_requested()) return setCurrent(kDone, false);
                if (next < pieceEnd) {
                    ++lines;
                    lastStart = next;
                    next = starts.next();
                    continue;
                }
                const bool keepsItsLast = pieceEnd == line.end || lines == 1;
                const PieceBreak piece{.length = (keepsItsLast ? pieceEnd : lastStart) - pieceStart,
                                       .lines = keepsItsLast ? lines : lines - 1};
                ready.push_back(piece);
                if (ready.size() >= kPiecesHandedOnTogether || Clock::now() - lastHandedOn > kLongestWaitForPieces) {
                    publish();
                    lastHandedOn = Clock::now();
                }
                pieceStart += piece.length;
                if (pieceStart >= line.end) break;
                pieceEnd = stretchEnd(text_, pieceStart, line.end, kLongestBlock);
                // A piece with one line, longer than the piece, is cut where the piece ends, and the next one starts
                // there.
                if (lines == 1) {
                    starts.restartAt(pieceStart);
                    next = starts.next();
                }
                lines = 1;
                lastStart = pieceStart;
            }
            publish();
        }
        setCurrent(kDone);
    }

    void setCurrent(int start, bool isFinished = true) {
        {
            const std::scoped_lock lock(mutex_);
            current_ = start;
        }
        changed_.notify_all();
        if (start == kDone && isFinished && onDone_) onDone_();
    }

    const QString text_;
    const std::vector<Line> lines_;
    const TextAttributes attributes_;
    const qreal width_;
    const std::vector<TextSpan> spans_;
    const std::function<void()> onDone_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    /// The start of the line being laid out; before the first, none.
    int current_ = -1;
    /// By the start of their line.
    std::map<int, std::vector<PieceBreak>> pieces_;
    /// Last, so that it stops before the rest goes.
    std::jthread thread_;
};

LoupeTextView::LoupeTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet("QAbstractScrollArea { background: transparent; }");
}

LoupeTextView::~LoupeTextView() = default;

void LoupeTextView::setContent(const QString& text, const TextAttributes& attributes,
                               const std::vector<TextSpan>& spans) {
    text_ = text;
    attributes_ = attributes;
    attributes_.lineBreak = LineBreak::wordWrap;
    attributes_.maxLines = 0;
    spans_ = spans;
    selectionAnchor_ = selectionEnd_ = 0;
    characterWidth_ = QFontMetricsF(attributes_.font.toQFont()).horizontalAdvance(QChar('M'));
    shapedCount_ = 0;
    ahead_.reset();
    cutIntoBlocks();
    resetHeights();
    verticalScrollBar()->setValue(0);
    // Qt shows or hides the scroll bar for its new range in a queued call; taken now, the first paint of the text is at
    // its width, and what it shapes and starts laying out ahead need not be done again.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    viewport()->update();
}

void LoupeTextView::setPadding(int padding) {
    padding_ = padding;
    resetHeights();
}

void LoupeTextView::cutIntoBlocks() {
    blocks_.clear();
    hasLongLine_ = false;
    const int length = static_cast<int>(text_.size());
    for (int start = 0; start <= length;) {
        int lineEnd = static_cast<int>(text_.indexOf(QChar('\n'), start));
        const bool isLast = lineEnd < 0;
        if (isLast) lineEnd = length;
        int visibleEnd = lineEnd;
        if (visibleEnd > start && text_.at(visibleEnd - 1) == QChar('\r')) --visibleEnd;
        blocks_.push_back({.start = start, .length = visibleEnd - start});
        hasLongLine_ = hasLongLine_ || visibleEnd - start > kLongestBlock;
        if (isLast) break;
        start = lineEnd + 1;
    }
}

qreal LoupeTextView::textWidth() const {
    return std::max<qreal>(1, viewport()->width() - 2 * padding_);
}

qreal LoupeTextView::estimatedHeight(int length) const {
    const qreal perLine = std::max<qreal>(1, std::floor(textWidth() / characterWidth_));
    const qreal lines = std::max<qreal>(1, std::ceil(length / perLine));
    return lines * (attributes_.font.lineHeight() + attributes_.lineSpacing);
}

void LoupeTextView::resetHeights() {
    ahead_.reset();  // laid out for another width or text
    shaped_.clear();
    chains_.clear();  // where a long line's pieces end depends on the width
    shapedWidth_ = textWidth();
    totalHeight_ = 0;
    for (Block& block : blocks_) {
        block.height = estimatedHeight(block.length);
        totalHeight_ += block.height;
    }
    tops_.assign(blocks_.size() + 1, 0);
    knownTops_ = 1;
    updateScrollRange();
}

qreal LoupeTextView::contentHeight() const {
    return totalHeight_ + 2 * padding_;
}

bool LoupeTextView::isLaidOutAhead() const {
    return !hasLongLine_ || (ahead_ && ahead_->isDone());
}

void LoupeTextView::startLayingOutAhead() {
    std::vector<AheadLayout::Line> lines;
    for (const Block& block : blocks_) {
        if (block.length > kLongestBlock) lines.push_back({.start = block.start, .end = block.start + block.length});
    }
    if (lines.empty()) return;
    // Once all is laid out, the long lines in sight and below take their heights, so that the scroll bar reaches the
    // end exactly.
    const auto onDone = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                const int first = blockAt(std::max<qreal>(0, verticalScrollBar()->value() - padding_));
                for (auto& [index, chain] : chains_) {
                    if (index >= first) adoptLaidOutAhead(index, chain, false);
                }
                updateScrollRange();
            },
            Qt::QueuedConnection);
    };
    ahead_ = std::make_unique<AheadLayout>(text_, std::move(lines), attributes_, textWidth(), spans_, onDone);
}

qreal LoupeTextView::blockTop(int index) const {
    const auto wanted = static_cast<std::size_t>(index);
    for (; knownTops_ <= wanted; ++knownTops_)
        tops_[knownTops_] = tops_[knownTops_ - 1] + blocks_[knownTops_ - 1].height;
    return tops_[wanted];
}

int LoupeTextView::blockAt(qreal y) const {
    if (y >= totalHeight_) return std::max(0, blockCount() - 1);
    // The tops that are known are searched first; past them, they are worked out until `y` is reached.
    const auto known = tops_.begin() + static_cast<std::ptrdiff_t>(knownTops_);
    if (knownTops_ > 0 && *(known - 1) > y) {
        const auto after = std::upper_bound(tops_.begin(), known, y);
        return std::max(0, static_cast<int>(after - tops_.begin()) - 1);
    }
    int index = static_cast<int>(knownTops_) - 1;
    while (index + 1 < blockCount() && blockTop(index + 1) <= y) ++index;
    return std::max(0, index);
}

void LoupeTextView::setHeight(Block& block, std::size_t index, qreal height) {
    totalHeight_ += height - block.height;
    block.height = height;
    knownTops_ = std::min(knownTops_, index + 1);
}

int LoupeTextView::chunkEnd(const Block& block, int start) const {
    return stretchEnd(text_, start, block.start + block.length, kLongestBlock);
}

LoupeTextView::Piece LoupeTextView::pieceAt(int index, qreal y) {
    Block& block = blocks_[static_cast<std::size_t>(index)];
    if (block.length <= kLongestBlock) {
        const qreal height = shape(index, block.start).size().height() + attributes_.lineSpacing;
        if (block.height != height) setHeight(block, static_cast<std::size_t>(index), height);
        return {.start = block.start, .length = block.length, .height = height};
    }
    Chain& chain = chains_.try_emplace(index, Chain{.end = block.start}).first->second;
    const int blockEnd = block.start + block.length;
    // Each piece starts where the one before it ended, so the pieces above `y` are laid out first.
    while (chain.end < blockEnd && (chain.pieces.empty() || chain.pieces.back().top + chain.pieces.back().height <= y))
        layOutNextPiece(index, chain);
    const auto after = std::ranges::upper_bound(chain.pieces, y, {}, &Piece::top);
    return after == chain.pieces.begin() ? chain.pieces.front() : *std::prev(after);
}

void LoupeTextView::layOutNextPiece(int index, Chain& chain) {
    const std::size_t known = chain.pieces.size();
    adoptLaidOutAhead(index, chain, true);
    if (chain.pieces.size() > known) return;
    const Block& block = blocks_[static_cast<std::size_t>(index)];
    const int start = chain.end;
    const int end = chunkEnd(block, start);
    const PieceBreak piece = breakOf(shape(index, start), start, end, block.start + block.length);
    addPiece(index, chain, piece.length, piece.lines);
}

void LoupeTextView::adoptLaidOutAhead(int index, Chain& chain, bool wait) {
    if (!ahead_) return;
    const int start = blocks_[static_cast<std::size_t>(index)].start;
    for (const PieceBreak& piece : ahead_->piecesFrom(start, chain.pieces.size(), wait))
        addPiece(index, chain, piece.length, piece.lines);
}

void LoupeTextView::addPiece(int index, Chain& chain, int length, int lines) {
    Block& block = blocks_[static_cast<std::size_t>(index)];
    const int blockEnd = block.start + block.length;
    const int start = chain.end;
    const qreal pitch = attributes_.font.lineHeight() + attributes_.lineSpacing;
    const qreal top = chain.pieces.empty() ? 0 : chain.pieces.back().top + chain.pieces.back().height;
    chain.pieces.push_back({.start = start, .length = length, .top = top, .height = lines * pitch});
    chain.end = start + length;
    const qreal rest = chain.end < blockEnd ? estimatedHeight(blockEnd - chain.end) : 0;
    const qreal height = top + lines * pitch + rest;
    if (block.height != height) setHeight(block, static_cast<std::size_t>(index), height);
}

const TextLayout& LoupeTextView::shape(int index, int start) {
    if (const auto found = shaped_.find(start); found != shaped_.end()) return found->second;
    const int end = chunkEnd(blocks_[static_cast<std::size_t>(index)], start);
    std::vector<TextSpan> spans = spansWithin(spans_, start, end);
    const int selectedStart = std::max(std::min(selectionAnchor_, selectionEnd_), start);
    const int selectedEnd = std::min(std::max(selectionAnchor_, selectionEnd_), end);
    if (selectedStart < selectedEnd) {
        spans.push_back({.start = selectedStart - start,
                         .length = selectedEnd - selectedStart,
                         .background = faded(SystemColors::accent(), kSelectionOpacity)});
    }
    TextLayout layout(text_.mid(start, end - start), attributes_, {textWidth(), TextLayout::kUnbounded}, spans);
    ++shapedCount_;
    if (shaped_.size() >= kKeptLayouts) {
        // Forget the piece furthest from this one.
        const auto first = shaped_.begin();
        const auto last = std::prev(shaped_.end());
        shaped_.erase(start - first->first > last->first - start ? first : last);
    }
    return shaped_.emplace(start, std::move(layout)).first->second;
}

void LoupeTextView::updateScrollRange() {
    const int range = static_cast<int>(std::ceil(std::max<qreal>(0, contentHeight() - viewport()->height())));
    verticalScrollBar()->setRange(0, range);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(static_cast<int>(attributes_.font.lineHeight() * 3));
}

void LoupeTextView::paintEvent(QPaintEvent*) {
    if (blocks_.empty()) return;
    if (shapedWidth_ != textWidth()) resetHeights();
    QPainter painter(viewport());
    const qreal scrollTop = verticalScrollBar()->value() - padding_;
    const qreal bottom = scrollTop + viewport()->height();

    // Shaping corrects the estimated heights of the blocks in sight; those above keep theirs, so nothing jumps.
    const int first = blockAt(std::max<qreal>(0, scrollTop));
    for (int index = first; index < blockCount() && blockTop(index) < bottom; ++index) {
        paintBlock(painter, index, blockTop(index) - scrollTop);
    }
    updateScrollRange();
    // Not before the view is in sight at its width.
    if (hasLongLine_ && !ahead_) startLayingOutAhead();
}

void LoupeTextView::paintBlock(QPainter& painter, int index, qreal top) {
    const Block& block = blocks_[static_cast<std::size_t>(index)];
    for (qreal y = std::max<qreal>(0, -top);;) {
        const Piece piece = pieceAt(index, y);
        const TextLayout& layout = shape(index, piece.start);
        const QRectF box(0, top + piece.top, viewport()->width(), piece.height);
        painter.save();
        // The line shaped after the piece's last belongs to the next piece.
        if (layout.size().height() + attributes_.lineSpacing > piece.height) painter.setClipRect(box);
        layout.paint(painter, {static_cast<qreal>(padding_), box.top()});
        painter.restore();
        y = piece.top + piece.height;
        if (piece.start + piece.length >= block.start + block.length || top + y >= viewport()->height()) return;
    }
}

void LoupeTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (shapedWidth_ != textWidth()) resetHeights();
    updateScrollRange();
}

void LoupeTextView::scrollContentsBy(int, int) {
    viewport()->update();
}

int LoupeTextView::offsetAt(QPointF point) {
    if (blocks_.empty()) return 0;
    const qreal y = point.y() + verticalScrollBar()->value() - padding_;
    const int index = blockAt(std::max<qreal>(0, y));
    const qreal top = blockTop(index);
    const Piece piece = pieceAt(index, y - top);
    const TextLayout& layout = shape(index, piece.start);
    return piece.start + std::min(piece.length, layout.offsetAt({point.x() - padding_, y - top - piece.top}));
}

void LoupeTextView::select(int start, int end) {
    const auto length = static_cast<int>(text_.size());
    selectionAnchor_ = std::clamp(start, 0, length);
    selectionEnd_ = std::clamp(end, 0, length);
    shaped_.clear();  // the blocks in sight are shaped again with the selection
    viewport()->update();
}

QString LoupeTextView::selectedText() const {
    const int start = std::min(selectionAnchor_, selectionEnd_);
    return text_.mid(start, std::abs(selectionEnd_ - selectionAnchor_));
}

void LoupeTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const int offset = offsetAt(event->position());
    select(offset, offset);
}

void LoupeTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    select(selectionAnchor_, offsetAt(event->position()));
}

void LoupeTextView::contextMenuEvent(QContextMenuEvent* event) {
    const QString selected = selectedText();
    if (selected.isEmpty() || !onCopy) return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("Copy", [this, selected] { onCopy(selected); });
    menu->popup(event->globalPos());
}

}  // namespace quellio
