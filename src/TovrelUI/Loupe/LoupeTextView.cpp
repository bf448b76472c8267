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

/// A longer line is laid out ahead, and has its lines found as far as they are in sight.
constexpr int kLongestBlock = 2048;
/// Shorter lines are laid out ahead on one thread, soon enough.
constexpr int kShortestPartOnAThread = 1 << 18;
constexpr int kMostPartsOnThreads = 4;
/// How many shaped lines are kept for scrolling back, and of how many short blocks the lines.
constexpr std::size_t kKeptLayouts = 256;
constexpr std::size_t kKeptShortBlocks = 1024;
/// The main thread finds lines of its own so many at a time, between looks at what was laid out ahead.
constexpr int kLinesFoundAtOnce = 512;
constexpr qreal kSelectionOpacity = 0.3;

int partsOnThreads() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, kMostPartsOnThreads);
}

}  // namespace

/// Finds the lines of the long blocks of a text from their starts, in order, on a thread of its own and the threads
/// that it finds them with. Its lines are the view's own, since both find them by the same rule.
class LoupeTextView::AheadLayout {
public:
    struct Paragraph {
        int start = 0;
        int end = 0;
    };

    AheadLayout(QString text, std::vector<Paragraph> paragraphs, const TextAttributes& attributes, qreal width,
                std::function<void()> onDone)
        : text_(std::move(text)),
          paragraphs_(std::move(paragraphs)),
          attributes_(attributes),
          width_(width),
          onDone_(std::move(onDone)),
          thread_([this](const std::stop_token& stop) { run(stop); }) {}

    /// Of the paragraph that starts at `start`, its line starts and last end from the `known`th on. With `wait`, when
    /// the thread is on that paragraph, waits until it has found more or the paragraph's end.
    std::vector<int> linesFrom(int start, std::size_t known, bool wait) {
        std::unique_lock lock(mutex_);
        std::vector<int>& lines = lines_[start];
        if (wait) changed_.wait(lock, [&] { return current_ != start || lines.size() > known; });
        if (lines.size() <= known) return {};
        return {lines.begin() + static_cast<std::ptrdiff_t>(known), lines.end()};
    }

    bool isDone() const {
        const std::scoped_lock lock(mutex_);
        return current_ == kDone;
    }

private:
    static constexpr int kDone = INT_MAX;
    using Clock = std::chrono::steady_clock;
    /// The view waits for lines while going far into a paragraph, and is woken for so many at once, or as many as are
    /// found in a short while where they come slowly.
    static constexpr std::size_t kLinesHandedOnTogether = 1024;
    static constexpr std::chrono::milliseconds kLongestWaitForLines{2};

    void run(const std::stop_token& stop) {
        for (const Paragraph& paragraph : paragraphs_) {
            setCurrent(paragraph.start);
            WrappedLineStartsInParallel starts(text_, paragraph.start, paragraph.end, attributes_, width_,
                                               partsOnThreads(), kShortestPartOnAThread, stop);
            std::vector<int> ready{paragraph.start};
            const auto publish = [&] {
                {
                    const std::scoped_lock lock(mutex_);
                    std::vector<int>& lines = lines_[paragraph.start];
                    lines.insert(lines.end(), ready.begin(), ready.end());
                }
                ready.clear();
                changed_.notify_all();
            };
            auto lastHandedOn = Clock::now();
            for (int next = paragraph.start; next < paragraph.end;) {
                if (stop.stop_requested()) return setCurrent(kDone, false);
                next = starts.next();
                ready.push_back(next);
                if (ready.size() >= kLinesHandedOnTogether || Clock::now() - lastHandedOn > kLongestWaitForLines) {
                    publish();
                    lastHandedOn = Clock::now();
                }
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
    const std::vector<Paragraph> paragraphs_;
    const TextAttributes attributes_;
    const qreal width_;
    const std::function<void()> onDone_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    /// The start of the paragraph being laid out; before the first, none.
    int current_ = -1;
    /// By the start of their paragraph.
    std::map<int, std::vector<int>> lines_;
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
    lineAttributes_ = attributes_;
    lineAttributes_.lineBreak = LineBreak::clip;
    spans_ = spans;
    selectionAnchor_ = selectionEnd_ = 0;
    characterWidth_ = QFontMetricsF(attributes_.font.toQFont()).horizontalAdvance(QChar('M'));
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

bool LoupeTextView::isLong(const Block& block) const {
    return block.length > kLongestBlock;
}

qreal LoupeTextView::pitch() const {
    return attributes_.font.lineHeight() + attributes_.lineSpacing;
}

qreal LoupeTextView::estimatedHeight(int length) const {
    const qreal perLine = std::max<qreal>(1, std::floor(textWidth() / characterWidth_));
    return std::max<qreal>(1, std::ceil(length / perLine)) * pitch();
}

void LoupeTextView::resetHeights() {
    ahead_.reset();  // laid out for another width or text
    shaped_.clear();
    lines_.clear();  // where lines end depends on the width
    shortBlocksWithLines_ = 0;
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
    std::vector<AheadLayout::Paragraph> paragraphs;
    for (const Block& block : blocks_) {
        if (isLong(block)) paragraphs.push_back({.start = block.start, .end = block.end()});
    }
    if (paragraphs.empty()) return;
    // Once all is laid out, the long lines in sight and below take their heights, so that the scroll bar reaches the
    // end exactly.
    const auto onDone = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                const int first = blockAt(std::max<qreal>(0, verticalScrollBar()->value() - padding_));
                for (int index = first; index < blockCount(); ++index) {
                    if (isLong(blocks_[static_cast<std::size_t>(index)])) findLines(index, 0);
                }
                updateScrollRange();
            },
            Qt::QueuedConnection);
    };
    ahead_ = std::make_unique<AheadLayout>(text_, std::move(paragraphs), attributes_, textWidth(), onDone);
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

std::vector<int>& LoupeTextView::linesOf(int index) {
    const Block& block = blocks_[static_cast<std::size_t>(index)];
    if (const auto found = lines_.find(index); found != lines_.end()) return found->second;
    if (!isLong(block) && ++shortBlocksWithLines_ > kKeptShortBlocks) {
        // Forget the short block furthest from this one.
        auto furthest = lines_.end();
        for (auto entry = lines_.begin(); entry != lines_.end(); ++entry) {
            if (isLong(blocks_[static_cast<std::size_t>(entry->first)])) continue;
            if (furthest == lines_.end() || std::abs(entry->first - index) > std::abs(furthest->first - index))
                furthest = entry;
        }
        if (furthest != lines_.end()) {
            lines_.erase(furthest);
            --shortBlocksWithLines_;
        }
    }
    return lines_.emplace(index, std::vector<int>{block.start}).first->second;
}

std::vector<int>& LoupeTextView::findLines(int index, std::size_t count) {
    Block& block = blocks_[static_cast<std::size_t>(index)];
    std::vector<int>& lines = linesOf(index);
    const int end = block.end();
    // An empty line is one line, empty.
    if (block.length == 0 && lines.size() == 1) lines.push_back(end);
    if (!isLong(block)) count = SIZE_MAX;
    // A long block takes what was laid out ahead first, and finds more itself where the thread is not on it.
    adoptLaidOutAhead(index, lines, false);
    while (lines.back() < end && lines.size() <= count) {
        if (isLong(block) && adoptLaidOutAhead(index, lines, true)) continue;
        WrappedLineStarts starts(text_, lines.back(), end, attributes_, textWidth());
        for (int found = 0; found < kLinesFoundAtOnce && lines.back() < end; ++found) lines.push_back(starts.next());
    }
    const auto known = static_cast<qreal>(lines.size() - 1);
    const qreal height = known * pitch() + (lines.back() < end ? estimatedHeight(end - lines.back()) : 0);
    if (block.height != height) setHeight(block, static_cast<std::size_t>(index), height);
    return lines;
}

bool LoupeTextView::adoptLaidOutAhead(int index, std::vector<int>& lines, bool wait) {
    if (!ahead_) return false;
    const Block& block = blocks_[static_cast<std::size_t>(index)];
    if (!isLong(block)) return false;
    const std::vector<int> more = ahead_->linesFrom(block.start, lines.size(), wait);
    lines.insert(lines.end(), more.begin(), more.end());
    return !more.empty();
}

const TextLayout& LoupeTextView::shapedLine(int start, int end) {
    if (const auto found = shaped_.find(start); found != shaped_.end()) return found->second;
    TextLayout layout(text_.mid(start, end - start), lineAttributes_, {TextLayout::kUnbounded, TextLayout::kUnbounded},
                      spansWithin(spans_, start, end));
    if (shaped_.size() >= kKeptLayouts) {
        // Forget the line furthest from this one.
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

void LoupeTextView::findLinesInSight() {
    // Finding lines corrects the estimated heights of the blocks in sight; those above keep theirs, so nothing jumps.
    // A block that turns out shorter than estimated may move the end of the scroll range above the place in it, which
    // then moves up to the blocks that are there.
    for (int pass = 0; pass < 3; ++pass) {
        const int value = verticalScrollBar()->value();
        const qreal scrollTop = value - padding_;
        const qreal bottom = scrollTop + viewport()->height();
        const int first = blockAt(std::max<qreal>(0, scrollTop));
        for (int index = first; index < blockCount() && blockTop(index) < bottom; ++index) {
            const qreal below = bottom - blockTop(index);
            findLines(index, static_cast<std::size_t>(std::max<qreal>(1, std::ceil(below / pitch()))));
        }
        updateScrollRange();
        if (verticalScrollBar()->value() == value) return;
    }
}

void LoupeTextView::paintEvent(QPaintEvent*) {
    if (blocks_.empty()) return;
    if (shapedWidth_ != textWidth()) resetHeights();
    findLinesInSight();
    QPainter painter(viewport());
    const qreal scrollTop = verticalScrollBar()->value() - padding_;
    const qreal bottom = scrollTop + viewport()->height();
    const int first = blockAt(std::max<qreal>(0, scrollTop));
    for (int index = first; index < blockCount() && blockTop(index) < bottom; ++index) {
        paintBlock(painter, index, blockTop(index) - scrollTop);
    }
    // Not before the view is in sight at its width.
    if (hasLongLine_ && !ahead_) startLayingOutAhead();
}

void LoupeTextView::paintBlock(QPainter& painter, int index, qreal top) {
    const auto inSight =
        static_cast<std::size_t>(std::max<qreal>(1, std::ceil((viewport()->height() - top) / pitch())));
    const std::vector<int>& lines = findLines(index, inSight);
    const int selectedStart = std::min(selectionAnchor_, selectionEnd_);
    const int selectedEnd = std::max(selectionAnchor_, selectionEnd_);
    const QColor selection = faded(SystemColors::accent(), kSelectionOpacity);
    const auto first = static_cast<std::size_t>(std::max<qreal>(0, std::floor(-top / pitch())));
    for (std::size_t line = first; line + 1 < lines.size(); ++line) {
        const qreal lineTop = top + static_cast<qreal>(line) * pitch();
        if (lineTop >= viewport()->height()) return;
        const int start = lines[line];
        const int end = lines[line + 1];
        std::vector<TextSpan> marks;
        if (selectedStart < end && selectedEnd > start) {
            const int from = std::max(selectedStart, start);
            marks.push_back(
                {.start = from - start, .length = std::min(selectedEnd, end) - from, .background = selection});
        }
        shapedLine(start, end).paint(painter, {static_cast<qreal>(padding_), lineTop}, marks);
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
    const auto line = static_cast<std::size_t>(std::max<qreal>(0, std::floor((y - blockTop(index)) / pitch())));
    const std::vector<int>& lines = findLines(index, line + 1);
    const std::size_t shown = std::min(line, lines.size() - 2);
    const int start = lines[shown];
    const int end = lines[shown + 1];
    return start + std::min(end - start, shapedLine(start, end).offsetAt({point.x() - padding_, 0}));
}

void LoupeTextView::select(int start, int end) {
    const auto length = static_cast<int>(text_.size());
    selectionAnchor_ = std::clamp(start, 0, length);
    selectionEnd_ = std::clamp(end, 0, length);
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
