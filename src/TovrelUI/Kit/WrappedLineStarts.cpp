#include "TovrelUI/Kit/WrappedLineStarts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <QGlyphRun>
#include <QTextLayout>

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

/// Wider than any line that is measured, within the range of Qt's fixed-point numbers.
constexpr qreal kWidestLine = 1e6;
/// Set beyond where a line is likely to end, for a line that ends on a word or a character wider than guessed.
constexpr int kUnitsBeyondTheLikelyLine = 16;
/// How far a part of a paragraph worked out on a thread of its own may start from where it was cut.
constexpr int kFarthestPartStart = 4096;

/// Positions in a line are sums of Qt's fixed-point advances, so they convert back exactly.
std::int64_t fixedOf(qreal value) {
    return std::llround(value * 64);
}

/// Qt's own conversion to its fixed-point numbers, which drops what is below a 64th.
std::int64_t truncatedFixedOf(qreal value) {
    return static_cast<std::int64_t>(value * 64);
}

/// `text` set on one line as a line of the loupe's is painted: in the face and with the options that `TextLayout` sets
/// it in, its line ends shown as spaces and its emoji in their colour face.
std::unique_ptr<QTextLayout> oneLineOf(QString text, const WrapShaping& shaping) {
    std::replace_if(text.begin(), text.end(), isLineEnd, u' ');
    auto layout = std::make_unique<QTextLayout>(text, shaping.font);
    QTextOption option = shaping.option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    const std::u16string_view units(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
    if (const std::vector<text::CharacterRange> emoji = text::emojiCharacters(units); !emoji.empty()) {
        QList<QTextLayout::FormatRange> formats;
        const QTextCharFormat format = emojiFormat();
        for (const text::CharacterRange& character : emoji) {
            formats.append(
                {static_cast<int>(character.start), static_cast<int>(character.end - character.start), format});
        }
        layout->setFormats(formats);
    }
    layout->beginLayout();
    layout->createLine().setLineWidth(kWidestLine);
    layout->endLayout();
    return layout;
}

/// The characters that a face of one advance is checked to set at it: printable ASCII and the Latin letters of Western
/// and Central European languages, each one glyph of the face itself; but the soft hyphen, which Qt may show or hide,
/// the signs that may be drawn as emoji, and the letters "Ĳ" and "ĳ", which some monospaced faces set wider.
bool isUniformUnit(char16_t unit) {
    if (unit >= 0x20 && unit < 0x7F) return true;
    return unit >= 0xA0 && unit < 0x180 && unit != 0xAD && unit != 0xA9 && unit != 0xAE && unit != 0x132 &&
           unit != 0x133;
}

/// The advance that the face sets each of those characters at, next to any other, when it has one; else 0. Found once
/// for each face and size.
std::int64_t uniformAdvanceOf(const WrapShaping& shaping) {
    static std::mutex mutex;
    static std::map<QString, std::int64_t> advances;
    const QString key = shaping.font.key();
    const std::scoped_lock lock(mutex);
    if (const auto found = advances.find(key); found != advances.end()) return found->second;
    // Every pair of ASCII characters, and each other letter on both sides of a few, so that any kerning, joining or
    // other face shows.
    QString pairs;
    for (char16_t first = 0x20; first < 0x7F; ++first) {
        for (char16_t second = 0x20; second < 0x7F; ++second) {
            pairs += QChar(first);
            pairs += QChar(second);
        }
    }
    for (char16_t letter = 0xA0; letter < 0x180; ++letter) {
        if (!isUniformUnit(letter)) continue;
        for (const char16_t neighbour : u"aAoTV.1 ") {
            if (neighbour == 0) continue;
            for (const char16_t unit : {letter, neighbour, neighbour, letter, letter}) pairs += QChar(unit);
        }
    }
    const auto layout = oneLineOf(pairs, shaping);
    const QTextLine line = layout->lineAt(0);
    const std::int64_t advance = fixedOf(line.cursorToX(1));
    // One glyph for each character, each one advance after the one before. Qt hands long lines on in several runs.
    std::vector<std::int64_t> positions;
    for (const QGlyphRun& run : line.glyphRuns()) {
        for (const QPointF& position : run.positions()) positions.push_back(fixedOf(position.x()));
    }
    std::ranges::sort(positions);
    bool isUniform = advance > 0 && std::ssize(positions) == pairs.size() &&
                     fixedOf(line.naturalTextWidth()) == pairs.size() * advance;
    for (std::size_t index = 0; isUniform && index < positions.size(); ++index) {
        isUniform = positions[index] == static_cast<std::int64_t>(index) * advance;
    }
    return advances[key] = isUniform ? advance : 0;
}

}  // namespace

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

WrappedLineStarts::WrappedLineStarts(QString text, int start, int end, const TextAttributes& attributes, qreal width)
    : text_(std::move(text)),
      units_(reinterpret_cast<const char16_t*>(QStringView(text_).utf16())),
      end_(end),
      attributes_(attributes),
      width_(width),
      shaping_(wrapShapingOf(attributes_, width_)),
      lineWidth_(truncatedFixedOf(shaping_.lineWidth)),
      advance_(uniformAdvanceOf(shaping_)),
      metrics_(shaping_.font),
      surrogateAdvance_(fixedOf(shaping_.font.pixelSize() * 0.6)),
      at_(start) {}

WrappedLineStarts::~WrappedLineStarts() = default;

int WrappedLineStarts::next() {
    if (at_ < end_) at_ = lineEnd(at_);
    return at_;
}

void WrappedLineStarts::restartAt(int offset) {
    at_ = offset;
}

int WrappedLineStarts::lineEnd(int start) const {
    const int counted = countedLineEnd(start);
    return counted >= 0 ? counted : setLineEnd(start);
}

int WrappedLineStarts::countedLineEnd(int start) const {
    if (advance_ == 0) return -1;
    const char16_t* const units = units_;
    const int fitting = static_cast<int>(std::max<Fixed>(1, lineWidth_ / advance_));
    int breakBefore = -1;
    bool hasText = false;
    for (int at = start; at < end_; ++at) {
        const char16_t unit = units[at];
        if (!isUniformUnit(unit)) return -1;
        if (unit == u' ') continue;
        if (hasText && units[at - 1] == u' ') breakBefore = at;
        // The line's text up to this character would not fit.
        if (at - start >= fitting) return breakBefore >= 0 ? breakBefore : start + fitting;
        hasText = true;
    }
    return end_;
}

qsizetype WrappedLineStarts::likelyLineLength(int start) const {
    // Each unit's own advance, summed to a little more than the width, and a few more units: shaping costs what is
    // shaped, so no more is set than holds the line nearly always. It depends on nothing but the text from the start.
    const Fixed enough = lineWidth_ + lineWidth_ / 4;
    Fixed reach = 0;
    int at = start;
    for (; at < end_ && reach <= enough; ++at) {
        const char16_t unit = units_[at];
        if (QChar::isSurrogate(unit)) {
            reach += surrogateAdvance_;
            continue;
        }
        auto [found, isNew] = advances_.try_emplace(unit, 0);
        if (isNew) found->second = std::max<Fixed>(fixedOf(metrics_.horizontalAdvance(QChar(unit))), 1);
        reach += found->second;
    }
    return at - start + kUnitsBeyondTheLikelyLine;
}

int WrappedLineStarts::setLineEnd(int start) const {
    const std::u16string_view units(units_, static_cast<std::size_t>(end_));
    for (qsizetype length = likelyLineLength(start);; length *= 2) {
        int end = static_cast<int>(std::min<qsizetype>(end_, start + length));
        if (end < end_) {
            // Not within a character; one longer than any that a person writes is cut where it falls.
            const auto whole = static_cast<int>(text::characterEnd(units, static_cast<std::size_t>(end)));
            if (whole - end <= kLongestCharacter) end = whole;
        }
        const auto layout = oneLineOf(text_.mid(start, end - start), shaping_);
        const QTextLine line = layout->lineAt(0);
        const QString& shown = layout->text();
        const int shownLength = static_cast<int>(shown.size());
        int filled = -1;
        int breakBefore = -1;
        bool hasText = false;
        for (int at = layout->nextCursorPosition(0); at > 0; at = layout->nextCursorPosition(at)) {
            if (!isBreakingSpace(shown[at - 1])) {
                // The line's text up to this character would not fit.
                if (fixedOf(line.cursorToX(at)) > lineWidth_) {
                    if (breakBefore >= 0) return start + breakBefore;
                    return start + (filled > 0 ? filled : at);
                }
                filled = at;
                hasText = true;
            } else if (hasText && at < shownLength && !isBreakingSpace(shown[at])) {
                breakBefore = at;
            }
            if (at >= shownLength) break;
        }
        if (end >= end_) return end_;
    }
}

WrappedLineStartsInParallel::WrappedLineStartsInParallel(const QString& text, int start, int end,
                                                         const TextAttributes& attributes, qreal width, int parts,
                                                         int shortestPart, std::stop_token stop)
    : fromStart_(text, start, end, attributes, width) {
    const int count = std::clamp((end - start) / std::max(1, shortestPart), 1, std::max(1, parts));
    std::vector<int> starts;
    for (int index = 1; index < count; ++index) {
        // A part begins at a word, as most lines do; where no space is near, as in encoded data, none begins, since
        // lines cut within a word meet those from the start only by chance.
        const int from = start + static_cast<int>(static_cast<std::int64_t>(end - start) * index / count);
        int at = from;
        while (at < end && at - from < kFarthestPartStart && text.at(at) != u' ') ++at;
        if (at - from >= kFarthestPartStart) continue;
        while (at < end && text.at(at) == u' ') ++at;
        if (at < end && (starts.empty() || at > starts.back())) starts.push_back(at);
    }
    for (std::size_t index = 0; index < starts.size(); ++index) {
        auto part = std::make_unique<Part>();
        part->start = starts[index];
        part->end = index + 1 < starts.size() ? starts[index + 1] : end;
        part->thread = std::jthread([part = part.get(), text, end, attributes, width, stop](std::stop_token own) {
            WrappedLineStarts lines(text, part->start, end, attributes, width);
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
        if (taken_ < part.starts.size()) return part.starts[taken_++];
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

}  // namespace quellio
