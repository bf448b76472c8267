#include <gtest/gtest.h>

#include <cstdint>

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

std::vector<int> lineStartsSetWhole(const QString& text, const TextAttributes& attributes, qreal width,
                                    const std::vector<TextSpan>& spans) {
    const TextLayout whole(text, attributes, {width, TextLayout::kUnbounded}, spans);
    std::vector<int> starts;
    for (int line = 1; line < whole.lineCount(); ++line) starts.push_back(whole.lineStart(line));
    return starts;
}

TEST(WrappedLineStarts, StartEachLineWhereTheParagraphSetWholeStartsItInEveryFaceAndWidth) {
    struct Case {
        const char* name;
        QString text;
        std::vector<TextSpan> spans = {};
        /// At most this many in a hundred lines are set by the layout rather than from measured words.
        int setLinesInAHundred = 0;
    };
    const QString prose = paragraphOf(7, 6000, 0);
    std::vector<TextSpan> spans;
    for (int start = 40; start < prose.size(); start += 397) {
        spans.push_back({.start = start, .length = 23, .foreground = QColor(Qt::red)});
    }
    const Case cases[] = {
        {"plain words", prose, {}, 2},
        {"spaces at both ends", "   " + paragraphOf(11, 5000, 0) + "    ", {}, 2},
        {"another kind of word now and then", paragraphOf(13, 6000, 4), {}, 60},
        {"mostly other kinds of word", paragraphOf(17, 4000, 60), {}, 100},
        {"an unbroken run longer than a line", paragraphOf(19, 6000, 0, 1500), {}, 20},
        {"spans", prose, spans, 30},
    };
    const Font fonts[] = {Font::monospaced(13.5), TextStyle::kBody, Font::system(11.5, FontWeight::bold)};
    for (const Case& test : cases) {
        for (const Font& font : fonts) {
            const TextAttributes attributes{.font = font, .lineBreak = LineBreak::wordWrap, .lineSpacing = 4.5};
            for (const qreal width : {97.0, 333.5, 517.0, 1201.0}) {
                const std::vector<int> expected = lineStartsSetWhole(test.text, attributes, width, test.spans);
                WrappedLineStarts starts(test.text, 0, static_cast<int>(test.text.size()), attributes, width,
                                         test.spans);
                std::vector<int> found;
                for (int start = starts.next(); start < test.text.size(); start = starts.next()) {
                    found.push_back(start);
                }
                const std::string where = std::string(test.name) + ", " + font.toQFont().family().toStdString() + " " +
                                          std::to_string(font.size) + ", width " + std::to_string(width);
                ASSERT_EQ(found, expected) << where;
                EXPECT_EQ(starts.next(), test.text.size()) << where;
                EXPECT_LE(starts.setStretchCount() * 100, (test.setLinesInAHundred * (found.size() + 1)) + 100)
                    << where << ": measured words should set nearly all plain lines";
            }
        }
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
    const TextAttributes attributes{.font = Font::monospaced(13.5), .lineBreak = LineBreak::wordWrap};
    for (const QString& text : {paragraphOf(23, 20000, 0), paragraphOf(29, 20000, 5), repeating, manyWords}) {
        for (const qreal width : {97.0, 517.0}) {
            const int end = static_cast<int>(text.size());
            WrappedLineStarts alone(text, 0, end, attributes, width);
            std::vector<int> expected;
            for (int start = alone.next(); start < end; start = alone.next()) expected.push_back(start);
            if (text == manyWords) {
                ASSERT_EQ(expected, lineStartsSetWhole(text, attributes, width, {}));
            }
            for (const int parts : {2, 5}) {
                WrappedLineStartsInParallel inParallel(text, 0, end, attributes, width, {}, parts, 1000);
                std::vector<int> found;
                for (int start = inParallel.next(); start < end; start = inParallel.next()) found.push_back(start);
                const std::string where = text.left(12).toStdString() + ", width " + std::to_string(width) + ", " +
                                          std::to_string(parts) + " parts";
                ASSERT_EQ(found, expected) << where;
                EXPECT_EQ(inParallel.next(), end) << where;
                if (text != repeating && text != manyWords) {  // evenly repeating words may never meet
                    EXPECT_GT(inParallel.takenAheadCount(), 0) << where;
                }
            }
        }
    }
}

}  // namespace
}  // namespace quellio
