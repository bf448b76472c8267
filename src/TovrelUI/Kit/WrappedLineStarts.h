#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QFontMetricsF>
#include <QString>

#include "TovrelUI/Kit/TextLayout.h"

class QTextLayout;

namespace quellio {

/// The spans that fall within `start` to `end` of the text, from the start of that part.
std::vector<TextSpan> spansWithin(const std::vector<TextSpan>& spans, int start, int end);

/// Where the wrapped lines of a paragraph start, by the one rule of wrapping that the loupe's text follows:
///
/// A line ends after the last run of spaces up to which its text, without those spaces, still fits the width, or at
/// the end of the paragraph. A line whose first word alone is wider than the width is filled with as many whole
/// characters as fit, at least one, and breaks between two of them. The width of a line is that of its text set on a
/// line of its own from its start, as it is painted.
///
/// So where a line ends depends on nothing before it starts: lines found from the same start are the same lines, on
/// any thread, in any part of the paragraph, and the painting, the scroll range and the selection all take them from
/// here. Spans (colours, highlights, the selection) take no part in it, so they never move a break. Qt's wrap of a
/// whole paragraph also breaks within a word where the rules of line breaking allow it (after a hyphen or a slash,
/// between two ideographs), and after a paragraph's first line otherwise than on it; this rule breaks within a word
/// only where a line is full, so that long runs without spaces, such as encoded data, figures joined by commas or
/// links, fill every line.
///
/// A line of printable ASCII and Latin letters in a face that sets them all at one advance, as the monospaced one does,
/// is broken by counting; any other line is set by Qt from its start to be measured. Any one thread.
class WrappedLineStarts {
public:
    /// The paragraph runs from `start` to `end` of `text`, and has no line break.
    WrappedLineStarts(QString text, int start, int end, const TextAttributes& attributes, qreal width);
    ~WrappedLineStarts();

    /// The start of the line after the last one found; the end of the paragraph once no line is left.
    int next();
    /// Goes on as though a line started at `offset`, which is no later than the end of the last line found.
    void restartAt(int offset);

private:
    /// Qt measures lines in 64ths of its font's pixels.
    using Fixed = std::int64_t;

    int lineEnd(int start) const;
    /// By counting; -1 where a character on the line is not of one advance.
    int countedLineEnd(int start) const;
    int setLineEnd(int start) const;
    /// How many units from `start` to set to find where the line ends, likely.
    qsizetype likelyLineLength(int start) const;

    const QString text_;
    const char16_t* const units_;
    const int end_;
    const TextAttributes attributes_;
    const qreal width_;
    const WrapShaping shaping_;
    Fixed lineWidth_ = 0;
    /// The advance of each character that is broken by counting, when the face gives them all the same one; else 0.
    Fixed advance_ = 0;
    QFontMetricsF metrics_;
    /// A guess for half of a character beyond the basic plane, mostly emoji.
    Fixed surrogateAdvance_ = 0;
    mutable std::unordered_map<char16_t, Fixed> advances_;
    int at_ = 0;
};

/// The same lines of a long paragraph, found sooner on several threads. Each later part of the paragraph is worked out
/// on a thread of its own as though a line started where the part begins, and its lines are taken from where they meet
/// those found from the paragraph's start on, since lines from the same start are the same lines. Where they never
/// meet, as in a text that repeats itself, the lines are found from the start as they would be without the threads.
/// Any one thread, beside its own.
class WrappedLineStartsInParallel {
public:
    /// Into as many as `parts` parts, none shorter than `shortestPart` UTF-16 units. The threads stop soon after
    /// `stop` is asked for, and the lines found then end where they got to.
    WrappedLineStartsInParallel(const QString& text, int start, int end, const TextAttributes& attributes, qreal width,
                                int parts, int shortestPart, std::stop_token stop = {});
    ~WrappedLineStartsInParallel();

    int next();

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
};

}  // namespace quellio
