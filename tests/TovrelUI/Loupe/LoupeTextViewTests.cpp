#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include "Support/WrappedLines.h"
#include "TovrelUI/Kit/Font.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/WrappedLineStarts.h"
#include "TovrelUI/Loupe/LoupeTextView.h"

namespace quellio {
namespace {

/// Takes down the text painted on it, item by item, with where its baseline falls on the device.
class TextRecorder : public QPaintDevice {
public:
    struct Item {
        qreal baseline = 0;
        qreal x = 0;
        QString text;
    };

    explicit TextRecorder(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<Item> items;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmWidthMM: return size_.width() * 254 / 960;
            case PdmHeightMM: return size_.height() * 254 / 960;
            case PdmNumColors: return INT_MAX;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& point, const QTextItem& item) override {
            const QPointF at = painter()->deviceTransform().map(point);
            owner_.items.push_back({.baseline = at.y(), .x = at.x(), .text = item.text()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder& owner_;
    };

    QSize size_;
    mutable Engine engine_{*this};
};

/// A fixed sequence of choices, the same on every run.
struct Choices {
    std::uint64_t state;
    int operator()(int count) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(count));
    }
};

QString textOf(int length, const std::function<QString(Choices&, int)>& next) {
    QString text;
    Choices choose{length * 7919ull};
    for (int index = 0; text.size() < length; ++index) text += next(choose, index);
    return text.left(length);
}

struct Content {
    const char* name;
    QString text;
};

/// The long lines that the loupe meets, each of 60,000 units.
std::vector<Content> contents() {
    constexpr int kLength = 60'000;
    static const QStringList kWords = {"a",     "budget", "of",      "the",        "quarterly", "report",  "is",
                                       "due",   "with",   "figures", "for",        "each",      "region;", "rounded",
                                       "down.", "déjà",   "Straße",  "well-known", "(aside)",   "3.14",    "don't"};
    static const QStringList kEmoji = {"😀", "👨‍👩‍👧", "🏳️‍🌈", "👍🏽", "1️⃣"};
    static const QString kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static const QString kJapanese = "日本語のテキストです。改行のない長い文章を表示します、";
    return {
        {"spaced prose",
         textOf(kLength,
                [](Choices& choose, int) { return kWords[choose(kWords.size())] + (choose(12) ? " " : "  "); })},
        {"base64", textOf(kLength, [](Choices& choose, int) { return QString(kBase64[choose(64)]); })},
        {"minified JSON", textOf(kLength,
                                 [](Choices& choose, int index) {
                                     return QStringLiteral(R"({"id":%1,"name":"item-%2","tags":["x","yy"],"v":%3.5},)")
                                         .arg(index)
                                         .arg(choose(1000))
                                         .arg(choose(100000));
                                 })},
        {"numbers joined by commas",
         textOf(kLength, [](Choices&, int index) { return QStringLiteral("%1,").arg(index + 1, 6, 10, QChar('0')); })},
        {"a long link", "https://example.com/some/path/to/a/resource?" +
                            textOf(kLength,
                                   [](Choices& choose, int index) {
                                       return QStringLiteral("key%1=value%2&").arg(index).arg(choose(100000));
                                   })},
        {"Japanese without spaces",
         textOf(kLength, [](Choices& choose, int) { return QString(kJapanese[choose(kJapanese.size())]); })},
        {"emoji every few words", textOf(kLength,
                                         [](Choices& choose, int index) {
                                             return kWords[choose(kWords.size())] + " " +
                                                    (index % 3 == 2 ? kEmoji[choose(kEmoji.size())] + " " : "");
                                         })},
        {"tabs", textOf(kLength,
                        [](Choices& choose, int index) {
                            return QStringLiteral("field%1\t%2\t").arg(index).arg(kWords[choose(kWords.size())]);
                        })},
    };
}

/// The lines that the view paints, as it scrolls through all of them a page at a time: by where their baselines fall
/// in the whole text, each with its items joined.
std::map<long, QString> paintedLines(LoupeTextView& view) {
    std::map<long, QString> lines;
    QScrollBar& bar = *view.verticalScrollBar();
    for (bar.setValue(0);; bar.setValue(bar.value() + bar.pageStep())) {
        TextRecorder recorder(view.viewport()->size());
        view.viewport()->render(&recorder, {}, {}, QWidget::RenderFlags());
        std::map<long, std::vector<TextRecorder::Item>> rows;
        for (const TextRecorder::Item& item : recorder.items)
            rows[std::lround(bar.value() + item.baseline)].push_back(item);
        for (auto& [baseline, items] : rows) {
            std::ranges::sort(items, {}, &TextRecorder::Item::x);
            QString joined;
            for (const TextRecorder::Item& item : items) joined += item.text;
            const auto [found, isNew] = lines.emplace(baseline, joined);
            if (!isNew) {
                EXPECT_EQ(found->second, joined) << "painted otherwise on another page";
            }
        }
        // Lines found below the estimate lengthen the range.
        if (bar.value() >= bar.maximum()) return lines;
    }
}

QString withoutSpaces(const QString& text) {
    QString kept;
    for (const QChar character : text) {
        if (!character.isSpace()) kept += character;
    }
    return kept;
}

/// The starts of the lines painted, found from their texts in order: each starts at its first character but a space,
/// the first at the text's start. Empty where the lines joined are not the text.
std::vector<int> startsOf(const QString& text, const std::map<long, QString>& lines) {
    std::vector<int> starts;
    int at = 0;
    for (const auto& [baseline, line] : lines) {
        const QString shown = withoutSpaces(line);
        while (at < text.size() && text[at].isSpace()) ++at;
        if (shown.isEmpty() || text.mid(at).size() < shown.size()) return {};
        starts.push_back(starts.empty() ? 0 : at);
        for (const QChar character : shown) {
            while (at < text.size() && text[at].isSpace()) ++at;
            if (at >= text.size() || text[at] != character) return {};
            ++at;
        }
    }
    return starts;
}

/// Every content the loupe meets, at three widths, with and without a selection across where a long line was once cut
/// into pieces, on the view as it paints: its lines joined are the text, each character once and in order; every line
/// breaks after a space, or is one word too wide for a line and full; no line but the last would have taken what
/// begins the next; the lines are those found on one thread and on several; and the scroll range is the lines painted.
TEST(LoupeTextView, PaintsALongLineWholeInFullLinesFoundOneWayOnEveryPath) {
    constexpr int kPadding = 16;
    const TextAttributes attributes{
        .font = Font::monospaced(13.5), .lineBreak = LineBreak::wordWrap, .lineSpacing = 4.5};
    const qreal pitch = attributes.font.lineHeight() + attributes.lineSpacing;
    for (const Content& content : contents()) {
        const QString& text = content.text;
        const int length = static_cast<int>(text.size());
        for (const int width : {400, 600, 1000}) {
            WrappedLineStarts alone(text, 0, length, attributes, width);
            std::vector<int> expected{0};
            while (expected.back() < length) expected.push_back(alone.next());
            expected.pop_back();
            std::vector<int> inParallel{0};
            WrappedLineStartsInParallel parts(text, 0, length, attributes, width, 3, 8000);
            while (inParallel.back() < length) inParallel.push_back(parts.next());
            inParallel.pop_back();
            const std::string where = std::string(content.name) + " at " + std::to_string(width);
            EXPECT_EQ(inParallel, expected) << where << ": the parts' lines are the single thread's";

            std::map<long, QString> unselected;
            for (const bool isSelected : {false, true}) {
                const std::string case_ = where + (isSelected ? ", selected across 2048" : "");
                LoupeTextView view;
                view.setPadding(kPadding);
                view.resize(width + 2 * kPadding + 40, 400);
                view.show();
                view.setContent(text, attributes);
                view.resize(view.width() + width + 2 * kPadding - view.viewport()->width(), 400);
                ASSERT_EQ(view.viewport()->width(), width + 2 * kPadding) << case_;
                if (isSelected) view.select(2000, 2100);
                const std::map<long, QString> lines = paintedLines(view);
                EXPECT_DOUBLE_EQ(view.contentHeight(), static_cast<qreal>(lines.size()) * pitch + 2 * kPadding)
                    << case_ << ": the scroll range is the lines painted";
                if (isSelected) {
                    EXPECT_EQ(lines, unselected) << case_ << ": a selection moves no line";
                    continue;
                }
                unselected = lines;
                const std::vector<int> starts = startsOf(text, lines);
                if (starts.empty()) {
                    ADD_FAILURE() << case_ << ": the lines painted, joined, are not the text";
                    continue;
                }
                long previous = -1;
                for (const auto& [baseline, line] : lines) {
                    if (previous >= 0) {
                        EXPECT_NEAR(baseline - previous, pitch, 1) << case_ << ": no line is left out";
                    }
                    previous = baseline;
                }
                EXPECT_EQ(faultOfLines(text, starts, attributes, width), "") << case_;
                EXPECT_EQ(starts, expected) << case_ << ": the lines painted are those found";
            }
        }
    }
}

}  // namespace
}  // namespace quellio
