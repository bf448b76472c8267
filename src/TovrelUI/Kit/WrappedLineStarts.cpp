#include "TovrelUI/Kit/WrappedLineStarts.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

/// Longer words are rare enough to be set by the layout, and never cost a measurement of their own.
constexpr int kLongestMeasuredWord = 64;
/// How far ahead words not seen before are gathered to be measured together, since each measurement has a cost of its
/// own beside its letters.
constexpr int kMeasuredAhead = 8192;
/// At most half as many words as units are gathered at once.
constexpr std::size_t kMostGathered = kMeasuredAhead / 2;
/// The table of words, with as many free entries, then takes under 2 MiB.
constexpr std::size_t kMostKeptWords = 1 << 14;
/// Under Qt's longest run of text shaped as one, so that a batch of words is shaped as the paragraph is.
constexpr int kLongestBatch = 3000;
/// Wider than any batch, within the range of Qt's fixed-point numbers.
constexpr qreal kWidestBatch = 1e6;
/// The first stretch that the layout sets where the words can't be counted; it doubles while they still can't.
constexpr int kFirstStretch = 512;
constexpr int kLongestStretch = 2048;
constexpr std::uint32_t kHashBasis = 2166136261u;
constexpr std::uint32_t kHashPrime = 16777619u;

/// Letters and digits of the Latin alphabets, and the marks that sit between them without a break: each is one glyph
/// of the text's own face that nothing but kerning moves.
bool isPlainUnit(char16_t unit) {
    if (unit < 0x80) {
        return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
               std::u16string_view(u".,;:'\"!?").find(unit) != std::u16string_view::npos;
    }
    return unit >= 0xC0 && unit < 0x250 && unit != 0xD7 && unit != 0xF7;
}

/// Qt's own conversion to its fixed-point numbers, which drops what is below a 64th.
std::int64_t truncatedFixedOf(qreal value) {
    return static_cast<std::int64_t>(value * 64);
}

/// Positions in a line are sums of Qt's fixed-point advances, so they convert back exactly.
std::int64_t fixedOf(qreal value) {
    return std::llround(value * 64);
}

/// Words are short: compared unit by unit, they are compared sooner than by a call.
bool isSame(std::u16string_view word, const char16_t* other) {
    for (std::size_t index = 0; index < word.size(); ++index) {
        if (word[index] != other[index]) return false;
    }
    return true;
}

/// `text` set on one line, shaped as the paragraph is.
std::unique_ptr<QTextLayout> oneLineOf(const QString& text, const WrapShaping& shaping) {
    auto layout = std::make_unique<QTextLayout>(text, shaping.font);
    QTextOption option = shaping.option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine().setLineWidth(kWidestBatch);
    layout->endLayout();
    return layout;
}

}  // namespace

int stretchEnd(const QString& text, int start, int lineEnd, int longest) {
    const int limit = start + longest;
    if (lineEnd <= limit) return lineEnd;
    for (int at = limit; at > limit - 256 && at > start; --at) {
        if (text.at(at - 1).isSpace()) return at;
    }
    const std::u16string_view line(QStringView(text).utf16() + start, static_cast<std::size_t>(lineEnd - start));
    const int end = start + static_cast<int>(text::characterStart(line, static_cast<std::size_t>(limit - start)));
    return end > start ? end : limit;
}

std::vector<TextSpan> spansWithin(const std::vector<TextSpan>& spans, int start, int end) {
    std::vector<TextSpan> within;
    for (const TextSpan& span : spans) {
        const int from = std::max(span.start, start);
        const int to = std::min(span.start + span.length, end);
        if (from >= to) continue;
        TextSpan local = span;
        local.start = from - start;
        local.length = to - from;
        within.push_back(local);
    }
    return within;
}

WrappedLineStarts::WrappedLineStarts(QString text, int start, int end, const TextAttributes& attributes, qreal width,
                                     std::vector<TextSpan> spans)
    : text_(std::move(text)),
      units_(reinterpret_cast<const char16_t*>(QStringView(text_).utf16())),
      end_(end),
      attributes_(attributes),
      width_(width),
      spans_(std::move(spans)),
      shaping_(wrapShapingOf(attributes, width)),
      words_(1 << 12),
      overhangs_(0x250),
      at_(start),
      stretch_(kFirstStretch) {
    lineWidth_ = truncatedFixedOf(shaping_.lineWidth);
    minimumOverhang_ = -std::min<Fixed>(0, truncatedFixedOf(QFontMetricsF(shaping_.font).minRightBearing()));
    for (const TextSpan& span : spans_) {
        spanEdges_.push_back(span.start);
        spanEdges_.push_back(span.start + span.length);
    }
    std::ranges::sort(spanEdges_);

    const auto spaces = oneLineOf(QStringLiteral("x  x"), shaping_);
    spaceAfterSpace_ = fixedOf(spaces->lineAt(0).cursorToX(2)) - fixedOf(spaces->lineAt(0).cursorToX(1));
}

int WrappedLineStarts::next() {
    if (found_.empty() && at_ < end_) {
        if (const std::optional<int> measured = measuredLine()) {
            at_ = *measured;
            stretch_ = kFirstStretch;
            lastWasSet_ = false;
            return at_;
        }
        // Where one stretch was not enough, the next is likely no plainer.
        if (lastWasSet_) stretch_ = std::min(stretch_ * 2, kLongestStretch);
        setStretch();
        lastWasSet_ = true;
    }
    if (found_.empty()) return end_;
    at_ = found_.front();
    found_.pop_front();
    return at_;
}

void WrappedLineStarts::restartAt(int offset) {
    found_.clear();
    at_ = offset;
    lastWasSet_ = false;
}

std::optional<int> WrappedLineStarts::measuredLine() {
    if (attributes_.lineBreak != LineBreak::wordWrap) return std::nullopt;
    const char16_t* const units = units_;
    Fixed width = 0;
    bool isFirst = true;
    for (int position = at_;;) {
        int wordStart = position;
        while (wordStart < end_ && units[wordStart] == u' ') ++wordStart;
        // Spaces at the end of a line stay on it, however many.
        if (wordStart == end_) return end_;
        // A word too long to be measured is not looked at to its end, which may be far.
        const int wordLimit = std::min(end_, wordStart + kLongestMeasuredWord + 1);
        int wordEnd = wordStart;
        std::uint32_t hash = kHashBasis;
        for (; wordEnd < wordLimit && units[wordEnd] != u' '; ++wordEnd) hash = (hash ^ units[wordEnd]) * kHashPrime;
        // The last word has no space after it to kern with, as it was measured.
        if (wordEnd == end_ || wordEnd == wordLimit) return std::nullopt;
        const Word* word = wordAt(wordStart, wordEnd, hash);
        if (!word || !word->isPlain || (!spanEdges_.empty() && touchesSpanEdge(position, wordEnd))) return std::nullopt;

        const int spaces = wordStart - position;
        const Fixed spacing = spaces == 0 ? 0 : (spaces - 1) * spaceAfterSpace_ + word->spaceBefore;
        const Fixed reach = width + spacing + word->width;
        if (isFirst) {
            // Qt takes a line's first word whatever its width, and sets a line that it overflows again, breaking it
            // anywhere; that is left to the layout.
            if (reach + std::max<Fixed>(word->overhang, minimumOverhang_) > lineWidth_) return std::nullopt;
            isFirst = false;
        } else {
            // Qt counts the ink of the last glyph beyond its advance only where the widest such overhang of the face
            // would not fit.
            const bool countsOverhang = reach + minimumOverhang_ > lineWidth_;
            if (reach + (countsOverhang ? word->overhang : 0) > lineWidth_) return wordStart;
            // A glyph that overhangs more than the face says makes Qt set the line again at its end.
            if (reach + word->overhang > lineWidth_) return std::nullopt;
        }
        width = reach;
        position = wordEnd;
    }
}

void WrappedLineStarts::setStretch() {
    ++setStretches_;
    for (int longest = stretch_;; longest *= 2) {
        const int end = stretchEnd(text_, at_, end_, longest);
        const TextLayout layout(text_.mid(at_, end - at_), attributes_, {width_, TextLayout::kUnbounded},
                                spansWithin(spans_, at_, end));
        const int lines = layout.lineCount();
        // The last line set may go on past the end of the stretch, unless the paragraph ends there.
        const int whole = end == end_ ? lines : lines - 1;
        for (int line = 1; line < lines; ++line) {
            if (line <= whole) found_.push_back(at_ + layout.lineStart(line));
        }
        if (end == end_) {
            found_.push_back(end_);
            return;
        }
        if (!found_.empty()) return;
        // A line longer than the longest stretch is cut where the stretch ends, as the view cuts it.
        if (longest >= kLongestStretch) {
            found_.push_back(end);
            return;
        }
    }
}

const WrappedLineStarts::Word* WrappedLineStarts::wordAt(int start, int end, std::uint32_t hash) {
    if (end - start > kLongestMeasuredWord) return nullptr;
    const std::u16string_view word = unitsAt(start, end);
    Entry* entry = &entryFor(word, hash, start);
    if (entry->state != Entry::State::measured) {
        measureFrom(start);
        entry = &entryFor(word, hash, start);
    }
    return &entry->word;
}

WrappedLineStarts::Entry& WrappedLineStarts::entryFor(std::u16string_view word, std::uint32_t hash, int offset) {
    const std::size_t mask = words_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        Entry& entry = words_[slot];
        if (entry.offset < 0) {
            entry = {.hash = hash, .offset = offset, .length = static_cast<std::int16_t>(word.size())};
            ++wordCount_;
            return entry;
        }
        if (entry.hash == hash && entry.length == static_cast<std::int16_t>(word.size()) &&
            isSame(word, units_ + entry.offset)) {
            return entry;
        }
    }
}

void WrappedLineStarts::measureFrom(int start) {
    // A text of more words than are kept starts again with none, which costs only their measuring.
    if (wordCount_ + kMostGathered > kMostKeptWords) {
        std::ranges::fill(words_, Entry{});
        wordCount_ = 0;
    }
    // Room for every word that can be gathered, so that no entry moves while they are.
    if ((wordCount_ + kMostGathered) * 2 > words_.size()) {
        std::vector<Entry> old(std::bit_ceil((wordCount_ + kMostGathered) * 2));
        std::swap(old, words_);
        wordCount_ = 0;
        for (const Entry& entry : old) {
            if (entry.offset < 0) continue;
            entryFor(unitsAt(entry.offset, entry.offset + entry.length), entry.hash, entry.offset) = entry;
        }
    }
    const char16_t* const units = units_;
    const int limit = std::min(end_, start + kMeasuredAhead);
    std::vector<Entry*> batch;
    int batchLength = 0;
    for (int wordStart = start; wordStart < limit;) {
        int wordEnd = wordStart;
        bool isPlain = true;
        std::uint32_t hash = kHashBasis;
        for (; wordEnd < end_ && units[wordEnd] != u' '; ++wordEnd) {
            // The rest of a word too long to be measured is passed over only as far as the words are gathered.
            if (wordEnd - wordStart > kLongestMeasuredWord && wordEnd >= limit) break;
            isPlain = isPlain && isPlainUnit(units[wordEnd]);
            hash = (hash ^ units[wordEnd]) * kHashPrime;
        }
        const int length = wordEnd - wordStart;
        if (length > 0 && length <= kLongestMeasuredWord && wordEnd < end_) {
            Entry& entry = entryFor(unitsAt(wordStart, wordEnd), hash, wordStart);
            // A word that is not plain needs no measuring to be known as such.
            if (entry.state == Entry::State::unseen && !isPlain) {
                entry.state = Entry::State::measured;
            } else if (entry.state == Entry::State::unseen) {
                if (batchLength + length + 1 > kLongestBatch) {
                    measure(batch);
                    batch.clear();
                    batchLength = 0;
                }
                entry.state = Entry::State::gathered;
                batch.push_back(&entry);
                batchLength += length + 1;
            }
        }
        wordStart = wordEnd;
        while (wordStart < end_ && units[wordStart] == u' ') ++wordStart;
    }
    measure(batch);
}

void WrappedLineStarts::measure(const std::vector<Entry*>& entries) {
    if (entries.empty()) return;
    QString batch(QChar(u' '));
    std::vector<int> starts;
    starts.reserve(entries.size());
    for (const Entry* entry : entries) {
        starts.push_back(static_cast<int>(batch.size()));
        batch += QStringView(text_).mid(entry->offset, entry->length);
        batch += QChar(u' ');
    }
    const auto layout = oneLineOf(batch, shaping_);
    const QTextLine line = layout->lineAt(0);

    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, batch);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        Entry& entry = *entries[index];
        const int start = starts[index];
        const int end = start + entry.length;
        const Fixed left = fixedOf(line.cursorToX(start));
        // Qt breaks a line at every space, whatever the rules of breaking say of the letters around it, but within a
        // word only where they let it.
        breaks.setPosition(start);
        const bool breaksWithin = breaks.toNextBoundary() < end + 1;
        const Fixed width = fixedOf(line.cursorToX(end)) - left;
        entry.state = Entry::State::measured;
        entry.word = {
            .width = static_cast<std::int32_t>(width),
            .spaceBefore = static_cast<std::int32_t>(left - fixedOf(line.cursorToX(start - 1))),
            .overhang = static_cast<std::int32_t>(overhangOf(text_.at(entry.offset + entry.length - 1).unicode())),
            .isPlain = !breaksWithin && width > 0};
    }
}

WrappedLineStarts::Fixed WrappedLineStarts::overhangOf(char16_t last) {
    std::optional<Fixed>& overhang = overhangs_[last];
    if (!overhang) {
        overhang = -std::min<Fixed>(0, truncatedFixedOf(QFontMetricsF(shaping_.font).rightBearing(QChar(last))));
    }
    return *overhang;
}

bool WrappedLineStarts::touchesSpanEdge(int start, int end) const {
    const auto edge = std::ranges::lower_bound(spanEdges_, start);
    return edge != spanEdges_.end() && *edge <= end;
}

WrappedLineStartsInParallel::WrappedLineStartsInParallel(const QString& text, int start, int end,
                                                         const TextAttributes& attributes, qreal width,
                                                         const std::vector<TextSpan>& spans, int parts,
                                                         int shortestPart, std::stop_token stop)
    : fromStart_(text, start, end, attributes, width, spans) {
    const int count = std::clamp((end - start) / std::max(1, shortestPart), 1, std::max(1, parts));
    std::vector<int> starts;
    for (int index = 1; index < count; ++index) {
        // A part begins at a word, as most lines do.
        int at = start + static_cast<int>(static_cast<std::int64_t>(end - start) * index / count);
        while (at < end && text.at(at) != u' ') ++at;
        while (at < end && text.at(at) == u' ') ++at;
        if (at < end && (starts.empty() || at > starts.back())) starts.push_back(at);
    }
    for (std::size_t index = 0; index < starts.size(); ++index) {
        auto part = std::make_unique<Part>();
        part->start = starts[index];
        part->end = index + 1 < starts.size() ? starts[index + 1] : end;
        part->thread =
            std::jthread([part = part.get(), text, end, attributes, width, spans, stop](std::stop_token own) {
                WrappedLineStarts lines(text, part->start, end, attributes, width, spans);
                part->starts.push_back(part->start);
                while (part->starts.back() < part->end && !own.stop_requested() && !stop.stop_requested()) {
                    part->starts.push_back(lines.next());
                }
            });
        parts_.push_back(std::move(part));
    }
}

WrappedLineStartsInParallel::~WrappedLineStartsInParallel() = default;

int WrappedLineStartsInParallel::next() {
    if (isTakingFromPart_) {
        const Part& part = *parts_[part_];
        if (taken_ < part.starts.size()) {
            ++takenAhead_;
            return part.starts[taken_++];
        }
        // Past the part's end: on from its last line, towards the next part.
        fromStart_.restartAt(part.starts.back());
        isTakingFromPart_ = false;
        ++part_;
        taken_ = 0;
    }
    const int start = fromStart_.next();
    while (part_ < parts_.size() && start >= parts_[part_]->start) {
        Part& part = *parts_[part_];
        if (part.thread.joinable()) part.thread.join();
        while (taken_ < part.starts.size() && part.starts[taken_] < start) ++taken_;
        if (taken_ < part.starts.size() && part.starts[taken_] == start) {
            ++taken_;
            isTakingFromPart_ = true;
            break;
        }
        if (taken_ < part.starts.size()) break;
        // Gone through the whole part without meeting its lines.
        ++part_;
        taken_ = 0;
    }
    return start;
}

void WrappedLineStartsInParallel::restartAt(int offset) {
    parts_.clear();
    part_ = 0;
    isTakingFromPart_ = false;
    fromStart_.restartAt(offset);
}

}  // namespace quellio
