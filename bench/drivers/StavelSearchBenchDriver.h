#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "StavelBenchSupport.h"

/// What one keystroke in the panel's search costs over a large synthetic history: first in the model alone, stage by
/// stage, then in the real overlay from the change of the text until the strip has painted the result. Main thread.
namespace quellio::StavelSearchBenchDriver {

/// One of the words typed.
struct Word {
    std::string typed;
    /// The 95th percentile of its keystrokes with their repaint in the overlay, over all rounds.
    double keystrokeP95Ms = 0;
    /// Each keystroke of the first round in the order typed: the whole, the query, the strip's update and the paint.
    std::vector<std::array<double, 4>> firstRoundMs;
    /// After the whole word was typed in the last round.
    int matchesAfterTyping = 0;
    std::string resultFingerprint;
};

struct Report {
    int itemCount = 0;
    /// The words, joined by commas.
    std::string typed;
    int rounds = 0;
    /// Those of the last word.
    int matchesAfterTyping = 0;
    /// Of the keystrokes of every word.
    std::vector<Stage> stages;
    std::string resultFingerprint;
    std::vector<Word> words;
    /// The median over the words of each one's `keystrokeP95Ms`.
    double keystrokeP95MedianOverWordsMs = 0;
};

/// Types each word one character at a time, `rounds` times over, into the model and then into the overlay, one word
/// after the other; before each word the drawn card faces and decoded pictures are forgotten, so that its first
/// round draws every face of its results anew, as a person who types a word once meets it. Throws `BenchError`.
Report runSearchKeystrokes(std::size_t itemCount, const std::vector<std::string>& words, int rounds);

}  // namespace quellio::StavelSearchBenchDriver
