#include <gtest/gtest.h>

#include <cstdint>

#include "Support/WrappedLines.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/WrappedLineStarts.h"

namespace quellio {
namespace {

/// Words as prose, logs and lists have them: kerning pairs, ligatures, accents, figures and the marks between words.
const QStringList kPlainWords = {"a",        "budget",   "of",    "the",    "Quarterly", "AVAWAY",     "Type",
                                 "office",   "jiffy",    "déjà",  "Straße", "ØRESUND",   "why?",       "yes!",
                                 "3.14",     "1,000",    "end.",  "x:",     "don't",     "\"quoted\"", "rounded",
                                 "TOMORROW", "fly,",     "Wolf;", ",then",  "42",        "7.",         "i",
                                 "lll",      "mmmmmmmm", "Ťřžŀ",  "Vay",    "étudiées"};
/// Where the measured words end: breaks that are no space, other scripts and faces, other spaces, joined emoji.
const QStringList kOtherWords = {"well-known",
                                 "a/b",
                                 "(aside)",
                                 "tab\there",
                                 "😀",
                                 "👨‍👩‍👧",
                                 "日本語のテキストです",
                                 "non\u00A0breaking",
                                 "—",
                                 "https://example.com/a/path",
                                 "x²",
                                 "!wow"};

/// A paragraph of about `length` units from a fixed sequence of choices, with one space between words mostly.
QString paragraphOf(std::uint64_t seed, int length, int otherWordsInAHundred, int unbrokenRun = 0) {
    QString text;
    std::uint64_t state = seed;
    const auto choose = [&state](std::uint64_t count) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<qsizetype>((state >> 33) % count);
    };
    while (text.size() < length) {
        if (choose(100) < otherWordsInAHundred) {
            text += kOtherWords[choose(kOtherWords.size())];
        } else {
            text += kPlainWords[choose(kPlainWords.size())];
        }
        text += choose(10) == 0 ? QStringLiteral("   ") : QStringLiteral(" ");
        if (unbrokenRun > 0 && text.size() > length / 2 && text.size() < length / 2 + 20) {
            for (int unit = 0; unit < unbrokenRun; ++unit) text += QChar(u"QUVsbG8r0"[unit * 7 % 9]);
            text += ' ';
        }
    }
    return text;
}

std::vector<int> lineStartsSetWhole(const QString& text, const TextAttributes& attributes, qreal width) {
    const TextLayout whole(text, attributes, {width, TextLayout::kUnbounded});
    std::vector<int> starts;
    for (int line = 1; line < whole.lineCount(); ++line) starts.push_back(whole.lineStart(line));
    return starts;
}

/// Every line fits, breaks after a space or within a word too wide for a line, and is full but the last, in every face
/// and at every width; words of plain letters between single spaces wrap in the monospaced face as Qt wraps them.
TEST(WrappedLineStarts, BreakEachLineAfterItsLastSpaceThatFitsOrWhereAWordTooWideFillsIt) {
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"plain words", paragraphOf(7, 6000, 0)},
        {"spaces at both ends", "   " + paragraphOf(11, 5000, 0) + "    "},
        {"another kind of word now and then", paragraphOf(13, 6000, 4)},
        {"mostly other kinds of word", paragraphOf(17, 4000, 60)},
        {"an unbroken run longer than a line", paragraphOf(19, 6000, 0, 1500)},
    };
    const Font fonts[] = {Font::monospaced(13.5), TextStyle::kBody, Font::system(11.5, FontWeight::bold)};
    for (const Case& test : cases) {
        for (const Font& font : fonts) {
            const TextAttributes attributes{.font = font, .lineBreak = LineBreak::wordWrap, .lineSpacing = 4.5};
            for (const qreal width : {97.0, 333.5, 517.0, 1201.0}) {
                WrappedLineStarts starts(test.text, 0, static_cast<int>(test.text.size()), attributes, width);
                std::vector<int> found{0};
                for (int start = starts.next(); start < test.text.size(); start = starts.next()) {
                    found.push_back(start);
                }
                const std::string where = std::string(test.name) + ", " + font.toQFont().family().toStdString() + " " +
                                          std::to_string(font.size) + ", width " + std::to_string(width);
                EXPECT_EQ(faultOfLines(test.text, found, attributes, width), "") << where;
                EXPECT_EQ(starts.next(), test.text.size()) << where;
            }
        }
    }
    QString words;  // letters only, one space between words
    for (int word = 0; words.size() < 5000; ++word) words += QString(1 + word * 7 % 11, QChar(u'a' + word % 26)) + ' ';
    const TextAttributes monospaced{.font = Font::monospaced(13.5), .lineBreak = LineBreak::wordWrap};
    for (const qreal width : {97.0, 333.5, 517.0, 1201.0}) {
        WrappedLineStarts starts(words, 0, static_cast<int>(words.size()), monospaced, width);
        std::vector<int> found;
        for (int start = starts.next(); start < words.size(); start = starts.next()) found.push_back(start);
        EXPECT_EQ(found, lineStartsSetWhole(words, monospaced, width)) << "width " << width;
    }
}

/// Parts worked out ahead on threads of their own, as though a line started where each begins, give the lines found
/// from the start, whether or not their lines meet those.
TEST(WrappedLineStarts, FindTheSameLinesOnSeveralThreads) {
    QString repeating;
    while (repeating.size() < 6000) repeating += "ab ";
    QString manyWords;  // more different words than are kept measured
    for (int word = 0; manyWords.size() < 100'000; ++word) {
        for (int rest = word; rest > 0 || manyWords.isEmpty() || manyWords.back() == ' '; rest /= 26) {
            manyWords += QChar(u'a' + rest % 26);
        }
        manyWords += ' ';
    }
    QString figures;  // runs of digits and separators wider than a line, which Qt breaks otherwise on a first line
    for (std::uint64_t state = 31; figures.size() < 20000;) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        figures += QStringLiteral("%1,%2,000,000,000 ").arg(state >> 60).arg((state >> 40) % 1000, 3, 10, QChar('0'));
    }
    const TextAttributes attributes{.font = Font::monospaced(13.5), .lineBreak = LineBreak::wordWrap};
    for (const QString& text : {paragraphOf(23, 20000, 0), paragraphOf(29, 20000, 5), repeating, manyWords, figures}) {
        for (const qreal width : {97.0, 517.0}) {
            const int end = static_cast<int>(text.size());
            WrappedLineStarts alone(text, 0, end, attributes, width);
            std::vector<int> expected;
            for (int start = alone.next(); start < end; start = alone.next()) expected.push_back(start);
            for (const int parts : {2, 5}) {
                WrappedLineStartsInParallel inParallel(text, 0, end, attributes, width, parts, 1000);
                std::vector<int> found;
                for (int start = inParallel.next(); start < end; start = inParallel.next()) found.push_back(start);
                const std::string where = text.left(12).toStdString() + ", width " + std::to_string(width) + ", " +
                                          std::to_string(parts) + " parts";
                ASSERT_EQ(found, expected) << where;
                EXPECT_EQ(inParallel.next(), end) << where;
            }
        }
    }
}

}  // namespace
}  // namespace quellio
