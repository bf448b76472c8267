#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <QString>

#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {

/// Where to end a stretch of a long line that is set on its own, about `longest` UTF-16 units from `start`: after a
/// space near there, else between two characters. Each stretch starts where a wrapped line starts, so the lines that it
/// sets whole are the line's own.
int stretchEnd(const QString& text, int start, int lineEnd, int longest);

/// The spans that fall within `start` to `end` of the text, from the start of that part.
std::vector<TextSpan> spansWithin(const std::vector<TextSpan>& spans, int start, int end);

/// Where `TextLayout` starts the wrapped lines of a long paragraph, found line after line from its start without
/// setting all of it: plain words, each measured once in the font and with the shaping that Qt sets them in, are broken
/// into lines by the rule that Qt's layout follows. A line on which anything else stands (another script, emoji, a tab,
/// a hyphen, the edge of a span, a word too long for a line, the paragraph's last word) is set by `TextLayout` itself,
/// in a stretch from where the line starts, as the paragraph's stretches are. Any one thread.
class WrappedLineStarts {
public:
    /// The paragraph runs from `start` to `end` of `text`, and has no line break; `spans` are in units of `text`.
    WrappedLineStarts(QString text, int start, int end, const TextAttributes& attributes, qreal width,
                      std::vector<TextSpan> spans = {});

    /// The start of the line after the last one found; the end of the paragraph once no line is left.
    int next();
    /// Goes on as though a line started at `offset`, which is no later than the end of the last line found.
    void restartAt(int offset);
    /// How many times a stretch had to be set by `TextLayout`: what finding the lines cost beyond counting widths.
    int setStretchCount() const { return setStretches_; }

private:
    /// Qt measures lines in 64ths of its font's pixels.
    using Fixed = std::int64_t;

    /// Kept narrow, since a text may have many words.
    struct Word {
        std::int32_t width = 0;
        /// The advance of the space before the word, which may kern with its first letter.
        std::int32_t spaceBefore = 0;
        /// How far the last glyph's ink reaches past its advance.
        std::int32_t overhang = 0;
        /// Whether nothing in it is broken or shaped otherwise than by its own letters.
        bool isPlain = false;
    };
    struct Entry {
        enum class State : std::uint8_t { unseen, gathered, measured };
        std::uint32_t hash = 0;
        /// Of the word's first occurrence in the text; -1 for a free slot.
        std::int32_t offset = -1;
        std::int16_t length = 0;
        State state = State::unseen;
        Word word;
    };

    std::optional<int> measuredLine();
    void setStretch();
    const Word* wordAt(int start, int end, std::uint32_t hash);
    Entry& entryFor(std::u16string_view word, std::uint32_t hash, int offset);
    /// Measures the words from `start` that are not measured yet, together, as far ahead as is cheap.
    void measureFrom(int start);
    void measure(const std::vector<Entry*>& entries);
    Fixed overhangOf(char16_t last);
    bool touchesSpanEdge(int start, int end) const;
    std::u16string_view unitsAt(int start, int end) const {
        return {units_ + start, static_cast<std::size_t>(end - start)};
    }

    const QString text_;
    const char16_t* const units_;
    const int end_;
    const TextAttributes attributes_;
    const qreal width_;
    const std::vector<TextSpan> spans_;
    const WrapShaping shaping_;
    Fixed lineWidth_ = 0;
    Fixed minimumOverhang_ = 0;
    Fixed spaceAfterSpace_ = 0;
    std::vector<int> spanEdges_;
    std::vector<Entry> words_;
    std::size_t wordCount_ = 0;
    std::vector<std::optional<Fixed>> overhangs_;
    /// Where the line being looked for starts.
    int at_ = 0;
    /// Lines found in a stretch set whole, not yet handed out.
    std::deque<int> found_;
    int stretch_ = 0;
    bool lastWasSet_ = false;
    int setStretches_ = 0;
};

/// The same lines of a long paragraph, found sooner on several threads. Each later part of the paragraph is worked out
/// on a thread of its own as though a line started where the part begins, and its lines are taken from where they meet
/// those found from the paragraph's start on: lines from the same start are the same lines. Where they never meet, as
/// in a text that repeats itself, the lines are found from the start as they would be without the threads. Any one
/// thread, beside its own.
class WrappedLineStartsInParallel {
public:
    /// Into as many as `parts` parts, none shorter than `shortestPart` UTF-16 units. The threads stop soon after
    /// `stop` is asked for, and the lines found then end where they got to.
    WrappedLineStartsInParallel(const QString& text, int start, int end, const TextAttributes& attributes, qreal width,
                                const std::vector<TextSpan>& spans, int parts, int shortestPart,
                                std::stop_token stop = {});
    ~WrappedLineStartsInParallel();

    int next();
    /// As `WrappedLineStarts::restartAt`; the parts worked out ahead are given up.
    void restartAt(int offset);
    /// How many of the lines found were taken from the parts worked out ahead.
    int takenAheadCount() const { return takenAhead_; }

private:
    struct Part {
        int start = 0;
        int end = 0;
        /// From `start`, which is taken for a line's start, to the first line that starts at `end` or beyond.
        std::vector<int> starts;
        std::jthread thread;
    };

    WrappedLineStarts fromStart_;
    std::vector<std::unique_ptr<Part>> parts_;
    /// The part whose lines the lines found may meet next, or are taken from.
    std::size_t part_ = 0;
    std::size_t taken_ = 0;
    bool isTakingFromPart_ = false;
    int takenAhead_ = 0;
};

}  // namespace quellio
