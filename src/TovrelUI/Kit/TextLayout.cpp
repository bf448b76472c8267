#include "TovrelUI/Kit/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "TovrelCore/Base/Text.h"
#include "TovrelUI/Kit/Shapes.h"

namespace quellio {
namespace {

// Qt rounds font sizes to whole pixels, so text is set at twice its size and painted at half.
constexpr qreal kMagnification = 2;
// Wider than any window, yet within the range of Qt's fixed-point numbers.
constexpr qreal kEndlessWidth = 1e6;
// No run of visible text averages less than this share of the font size per UTF-16 unit, joined emoji included.
constexpr qreal kNarrowestUnit = 0.1;
// Nearly every text averages more. Shaping costs what is shaped, so wrapped text is cut to this first.
constexpr qreal kLikelyNarrowestUnit = 0.3;
constexpr qreal kTabWidthPerSize = 2.4;
constexpr qreal kWidthTolerance = 0.05;
constexpr QChar kEllipsis = u'…';
constexpr int kLongestColouredBlock = 1 << 16;

bool wraps(LineBreak lineBreak) {
    return lineBreak == LineBreak::wordWrap || lineBreak == LineBreak::characterWrap;
}

int lineLimitOf(const TextAttributes& attributes, qreal boxHeight) {
    const qreal pitch = attributes.font.lineHeight() + attributes.lineSpacing;
    const qreal wanted = attributes.maxLines > 0 ? attributes.maxLines : std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::floor((boxHeight + attributes.lineSpacing) / pitch), 1.0, wanted));
}

QTextCharFormat formatOf(const TextSpan& span) {
    QTextCharFormat format;
    if (span.foreground) format.setForeground(*span.foreground);
    if (span.background) format.setBackground(*span.background);
    if (span.isUnderlined) format.setFontUnderline(true);
    return format;
}

/// Without `QString::utf16`, which may move the text to give it a terminating null.
std::u16string_view unitsOf(const QString& text) {
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

/// The emoji of `text`, each to be drawn from the colour emoji face.
QList<QTextLayout::FormatRange> emojiFormats(const QString& text) {
    QList<QTextLayout::FormatRange> formats;
    const std::vector<text::CharacterRange> emoji = text::emojiCharacters(unitsOf(text));
    if (emoji.empty()) return formats;
    const QTextCharFormat format = emojiFormat();
    for (const text::CharacterRange& character : emoji) {
        formats.append({static_cast<int>(character.start), static_cast<int>(character.end - character.start), format});
    }
    return formats;
}

qreal widthOf(const QTextLine& line) {
    return line.naturalTextWidth() / kMagnification;
}

/// The width that Qt's lines are given for a box `width` wide, in the units of the magnified font.
qreal lineWidthOf(qreal width) {
    return std::min((width + kWidthTolerance) * kMagnification, kEndlessWidth);
}

QTextOption optionOf(const TextAttributes& attributes, QTextOption::WrapMode wrapMode) {
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(wrapMode);
    option.setUseDesignMetrics(true);
    option.setTabStopDistance(attributes.font.size * kTabWidthPerSize * kMagnification);
    return option;
}

/// Adds lines of the given width until the text or the limit runs out.
void breakIntoLines(QTextLayout& paragraph, qreal width, int limit) {
    paragraph.beginLayout();
    for (int count = 0; count < limit; ++count) {
        QTextLine line = paragraph.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidthOf(width));
    }
    paragraph.endLayout();
}

/// The length of the longest start of a one-line paragraph that fits the width and splits no character.
int fittingLength(QTextLayout& paragraph, qreal width) {
    QTextOption option = paragraph.textOption();
    option.setWrapMode(QTextOption::WrapAnywhere);
    paragraph.setTextOption(option);
    breakIntoLines(paragraph, std::max(width, 0.0), 1);
    const QTextLine line = paragraph.lineAt(0);
    return widthOf(line) <= width + kWidthTolerance ? line.textLength() : 0;
}

}  // namespace

bool isLineEnd(QChar character) {
    const char16_t unit = character.unicode();
    return (unit >= u'\n' && unit <= u'\r') || unit == u'\x85' || unit == u'\u2028' || unit == u'\u2029';
}

bool isBreakingSpace(QChar character) {
    const char16_t unit = character.unicode();
    return character.isSpace() && unit != u'\u00A0' && unit != u'\u2007' && unit != u'\u202F';
}

/// The text being set, from which paragraphs are cut together with their spans.
struct TextLayout::Source {
    struct Range {
        int start = 0;
        int end = 0;
    };

    const QString& text;
    const std::vector<TextSpan>& spans;
    const TextAttributes& attributes;
    qreal width;

    int length() const { return static_cast<int>(text.size()); }

    /// More UTF-16 units than `lines` lines can show, when no unit is narrower than `narrowestUnit` of the font size.
    int budget(int lines, qreal narrowestUnit = kNarrowestUnit) const {
        const qreal perLine = std::max(width, 0.0) / (attributes.font.size * narrowestUnit) + 2;
        return static_cast<int>(std::min<qreal>(perLine * lines, length()));
    }

    /// Where the paragraph at `start` ends, looking no further than `lines` lines can show.
    int paragraphEnd(int start, int lines, qreal narrowestUnit = kNarrowestUnit) const {
        const auto limit = text.begin() + wholeCharactersTo(start + budget(lines, narrowestUnit));
        return static_cast<int>(std::find_if(text.begin() + start, limit, isLineEnd) - text.begin());
    }

    /// `offset`, moved back to where the character that it falls in starts: a cut there splits none.
    int characterStart(int offset) const {
        return static_cast<int>(text::characterStart(unitsOf(text), static_cast<std::size_t>(offset)));
    }

    /// `offset`, or the end of the character that it falls in, for a cut that takes in at least as much and splits no
    /// character. A character longer than any that a person writes, such as a flood of combining marks, is left out.
    int wholeCharactersTo(int offset) const {
        offset = std::min(offset, length());
        const auto end = static_cast<int>(text::characterEnd(unitsOf(text), static_cast<std::size_t>(offset)));
        return end - offset <= kLongestCharacter ? end : characterStart(offset);
    }

    bool endsParagraph(int end) const { return end == length() || isLineEnd(text[end]); }

    int afterLineEnd(int end) const { return end + (QStringView(text).mid(end).startsWith(u"\r\n") ? 2 : 1); }

    /// A paragraph of the range, or of two ranges with an ellipsis between them, not yet broken into lines.
    std::shared_ptr<QTextLayout> cut(Range head, std::optional<Range> tail, QTextOption::WrapMode wrapMode) const {
        QString shown;
        QList<QTextLayout::FormatRange> formats;
        append(head, shown, formats);
        if (tail) {
            shown += kEllipsis;
            append(*tail, shown, formats);
        }
        std::replace_if(shown.begin(), shown.end(), isLineEnd, QChar(u' '));
        // The typefaces draw some emoji, and the joiner between two, in black and white. Spans still colour them.
        if (QList<QTextLayout::FormatRange> emoji = emojiFormats(shown); !emoji.isEmpty()) {
            emoji.append(formats);
            formats = std::move(emoji);
        }

        auto paragraph = std::make_shared<QTextLayout>(shown, attributes.font.toQFont(kMagnification));
        paragraph->setCacheEnabled(true);
        paragraph->setTextOption(optionOf(attributes, wrapMode));
        if (!formats.isEmpty()) paragraph->setFormats(formats);
        return paragraph;
    }

    std::shared_ptr<QTextLayout> oneLine(Range head, std::optional<Range> tail = std::nullopt) const {
        auto paragraph = cut(head, tail, QTextOption::NoWrap);
        breakIntoLines(*paragraph, kEndlessWidth, 1);
        return paragraph;
    }

    qreal widthBesideEllipsis() const { return width - widthOf(oneLine({}, Range{})->lineAt(0)); }

    void append(Range range, QString& shown, QList<QTextLayout::FormatRange>& formats) const {
        const int shift = static_cast<int>(shown.size()) - range.start;
        shown += QStringView(text).mid(range.start, range.end - range.start);
        for (const TextSpan& span : spans) {
            const int start = std::max(span.start, range.start);
            const int end = std::min(span.start + span.length, range.end);
            if (start < end) formats.append({start + shift, end - start, formatOf(span)});
        }
    }
};

TextLayout::TextLayout(const QString& text, const TextAttributes& attributes, QSizeF box,
                       const std::vector<TextSpan>& spans)
    : attributes_(attributes), boxWidth_(box.width()) {
    const Source source{text, spans, attributes, boxWidth_};
    if (wraps(attributes.lineBreak)) {
        setWrappedLines(source, lineLimitOf(attributes, box.height()));
    } else {
        setSingleLine(source);
    }
}

TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;
TextLayout::~TextLayout() = default;

void TextLayout::setSingleLine(const Source& source) {
    const int end = source.wholeCharactersTo(source.budget(1));
    auto whole = source.oneLine({0, end});
    isTruncated_ = end < source.length() || widthOf(whole->lineAt(0)) > boxWidth_ + kWidthTolerance;
    if (!isTruncated_ || attributes_.lineBreak == LineBreak::clip) {
        lines_.push_back({.paragraph = std::move(whole), .runs = {{.length = end}}});
    } else if (attributes_.lineBreak == LineBreak::truncateMiddle) {
        addMiddleTruncatedLine(source);
    } else {
        addTruncatedLine(source, 0, end);
    }
}

void TextLayout::setWrappedLines(const Source& source, int lineLimit) {
    const auto wrapMode = attributes_.lineBreak == LineBreak::wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                                       : QTextOption::WrapAnywhere;
    const auto layOut = [&](int start, int end, int lineCount) {
        auto paragraph = source.cut({start, end}, std::nullopt, wrapMode);
        breakIntoLines(*paragraph, boxWidth_, lineCount);
        return paragraph;
    };
    const auto laysOutAll = [](const QTextLayout& paragraph, int length) {
        const QTextLine last = paragraph.lineAt(paragraph.lineCount() - 1);
        return last.textStart() + last.textLength() == length;
    };
    int start = 0;
    do {
        const int linesLeft = lineLimit - lineCount();
        int end = source.paragraphEnd(start, linesLeft, kLikelyNarrowestUnit);
        auto paragraph = layOut(start, end, linesLeft);
        if (!source.endsParagraph(end) && laysOutAll(*paragraph, end - start)) {
            // Narrow text that the first cut left short of the lines it may fill.
            end = source.paragraphEnd(start, linesLeft);
            paragraph = layOut(start, end, linesLeft);
        }
        for (int index = 0; index < paragraph->lineCount(); ++index) {
            lines_.push_back({paragraph, index, start, {{.inText = start, .length = end - start}}});
        }

        const QTextLine last = paragraph->lineAt(paragraph->lineCount() - 1);
        const bool isComplete = laysOutAll(*paragraph, end - start) && source.endsParagraph(end);
        const int next = source.afterLineEnd(end);
        if (!isComplete || (lineCount() == lineLimit && next < source.length())) {
            lines_.pop_back();
            isTruncated_ = true;
            addTruncatedLine(source, start + last.textStart(), end);
            return;
        }
        start = next;
    } while (start < source.length());
}

void TextLayout::addTruncatedLine(const Source& source, int start, int end) {
    end = std::min(end, source.wholeCharactersTo(start + source.budget(1)));
    end = source.characterStart(start + fittingLength(*source.oneLine({start, end}), source.widthBesideEllipsis()));
    while (end > start && source.text[end - 1].isSpace()) --end;
    lines_.push_back({.paragraph = source.oneLine({start, end}, Source::Range{}),
                      .runs = {{.inText = start, .length = end - start}}});
}

void TextLayout::addMiddleTruncatedLine(const Source& source) {
    const qreal available = source.widthBesideEllipsis();
    const auto start = source.oneLine({0, source.wholeCharactersTo(source.budget(1))});
    const int headEnd = source.characterStart(fittingLength(*start, available / 2));
    const qreal tailWidth = available - (headEnd > 0 ? widthOf(start->lineAt(0)) : 0);

    // The tail begins one character after the start that would leave exactly its width.
    const int endStart = std::max(headEnd, source.characterStart(source.length() - source.budget(1)));
    const auto end = source.oneLine({endStart, source.length()});
    const qreal excess = widthOf(end->lineAt(0)) - tailWidth;
    const int tailStart = source.wholeCharactersTo(endStart + fittingLength(*end, excess) + 1);
    lines_.push_back(
        {.paragraph = source.oneLine({0, headEnd}, Source::Range{tailStart, source.length()}),
         .runs = {{.length = headEnd},
                  {.inParagraph = headEnd + 1, .inText = tailStart, .length = source.length() - tailStart}}});
}

QSizeF TextLayout::size() const {
    qreal width = 0;
    for (const Line& line : lines_) width = std::max(width, widthOf(line.paragraph->lineAt(line.index)));
    const qreal pitch = attributes_.font.lineHeight() + attributes_.lineSpacing;
    return {std::min(std::ceil(width), boxWidth_), lineCount() * pitch - attributes_.lineSpacing};
}

QString TextLayout::lineText(int index) const {
    const Line& line = lines_.at(static_cast<size_t>(index));
    const QTextLine textLine = line.paragraph->lineAt(line.index);
    return line.paragraph->text().mid(textLine.textStart(), textLine.textLength());
}

int TextLayout::lineStart(int index) const {
    const Line& line = lines_.at(static_cast<size_t>(index));
    return line.textStart + line.paragraph->lineAt(line.index).textStart();
}

qreal TextLayout::alignedOffset(qreal lineWidth) const {
    if (attributes_.alignment == TextAlignment::left) return 0;
    const qreal slack = (std::isfinite(boxWidth_) ? boxWidth_ : size().width()) - lineWidth;
    return attributes_.alignment == TextAlignment::center ? slack / 2 : slack;
}

void TextLayout::paint(QPainter& painter, QPointF origin, const std::vector<TextSpan>& marks) const {
    const Font& font = attributes_.font;
    painter.save();
    painter.setPen(attributes_.color);
    if (isTruncated_ && attributes_.lineBreak == LineBreak::clip) {
        const QRectF box(origin, QSizeF(boxWidth_, font.lineHeight()));
        painter.setClipRect(box.adjusted(0, -font.size, 0, font.size), Qt::IntersectClip);
    }
    painter.translate(origin);
    painter.scale(1 / kMagnification, 1 / kMagnification);
    qreal baseline = font.baseline();
    for (const Line& entry : lines_) {
        const QTextLine line = entry.paragraph->lineAt(entry.index);
        const QPointF start = QPointF(alignedOffset(widthOf(line)), baseline) * kMagnification;
        const QPointF place(start.x(), snappedToPixels(painter, start).y() - line.ascent());
        for (const TextSpan& mark : marks) {
            if (mark.background)
                fillMark(painter, place, entry, mark.start, mark.start + mark.length, *mark.background);
        }
        line.draw(&painter, place);
        baseline += font.lineHeight() + attributes_.lineSpacing;
    }
    painter.restore();
}

/// The rectangle that Qt fills for a span's background set with the text: from where the span starts on the line, as
/// wide as its glyphs and as tall as the line's ascent and descent, out to whole units of the painter.
void TextLayout::fillMark(QPainter& painter, QPointF place, const Line& entry, int start, int end,
                          const QColor& color) {
    const QTextLine line = entry.paragraph->lineAt(entry.index);
    // The spaces at which a line breaks take no background.
    const QString& shown = entry.paragraph->text();
    int lineEnd = line.textStart() + line.textLength();
    while (lineEnd > line.textStart() && isBreakingSpace(shown[lineEnd - 1])) --lineEnd;
    for (const Run& run : entry.runs) {
        const int shift = run.inParagraph - run.inText;
        const int from = std::max({start + shift, run.inParagraph, line.textStart()});
        const int to = std::min({end + shift, run.inParagraph + run.length, lineEnd});
        if (from >= to) continue;
        const qreal left = line.cursorToX(from);
        painter.fillRect(QRectF(place.x() + left, place.y(), line.cursorToX(to) - left, line.ascent() + line.descent())
                             .toAlignedRect(),
                         color);
    }
}

int TextLayout::offsetAt(QPointF point) const {
    if (lines_.empty()) return 0;
    const qreal pitch = attributes_.font.lineHeight() + attributes_.lineSpacing;
    const auto row = static_cast<std::size_t>(std::clamp(std::floor(point.y() / pitch), 0.0, lineCount() - 1.0));
    const Line& entry = lines_[row];
    const QTextLine line = entry.paragraph->lineAt(entry.index);
    const qreal x = (point.x() - alignedOffset(widthOf(line))) * kMagnification;
    return entry.textStart + line.xToCursor(x);
}

namespace {

/// Shaping costs more than anything else in painting a label, and the same few labels are measured and painted again
/// in every frame. A layout depends on nothing but its text, attributes and box, so a bounded number of them are kept.
constexpr std::size_t kRememberedLayoutLimit = 256;

struct LayoutKey {
    QString text;
    TextAttributes attributes;
    QSizeF box;

    /// Exact, since the box of one line is unbounded, and Qt's fuzzy comparison never finds infinities equal.
    bool operator==(const LayoutKey& other) const {
        return text == other.text && attributes == other.attributes && box.width() == other.box.width() &&
               box.height() == other.box.height();
    }
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& key) const {
        return qHashMulti(0, key.text, key.box.width(), key.box.height(), key.attributes.font.size,
                          key.attributes.color.rgba());
    }
};

}  // namespace

WrapShaping wrapShapingOf(const TextAttributes& attributes, qreal width) {
    const auto wrapMode = attributes.lineBreak == LineBreak::characterWrap ? QTextOption::WrapAnywhere
                                                                           : QTextOption::WrapAtWordBoundaryOrAnywhere;
    return {.font = attributes.font.toQFont(kMagnification),
            .option = optionOf(attributes, wrapMode),
            .lineWidth = lineWidthOf(width)};
}

const TextLayout& rememberedLayout(const QString& text, const TextAttributes& attributes, QSizeF box) {
    // Never destroyed: a text layout outliving the application's fonts would crash the exit.
    static auto& layouts = *new std::unordered_map<LayoutKey, std::unique_ptr<const TextLayout>, LayoutKeyHash>;
    LayoutKey key{.text = text, .attributes = attributes, .box = box};
    if (const auto found = layouts.find(key); found != layouts.end()) return *found->second;
    if (layouts.size() >= kRememberedLayoutLimit) layouts.clear();
    auto layout = std::make_unique<const TextLayout>(text, attributes, box);
    return *layouts.emplace(std::move(key), std::move(layout)).first->second;
}

qreal textWidth(const QString& text, const Font& font) {
    return rememberedLayout(text, {.font = font}, {TextLayout::kUnbounded, TextLayout::kUnbounded}).size().width();
}

void drawText(QPainter& painter, const QRectF& rect, const QString& text, const TextAttributes& attributes,
              const std::vector<TextSpan>& spans) {
    if (spans.empty()) return rememberedLayout(text, attributes, rect.size()).paint(painter, rect.topLeft());
    TextLayout(text, attributes, rect.size(), spans).paint(painter, rect.topLeft());
}

QTextCharFormat emojiFormat() {
    QTextCharFormat format;
    format.setFont(Font::emojiFace(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    return format;
}

void setEmojiInColour(QTextDocument& document) {
    const auto colour = [&document](int position, int length) {
        for (QTextBlock block = document.findBlock(position); block.isValid() && block.position() <= position + length;
             block = block.next()) {
            // Qt's own fallback draws the emoji of a block as long as a book well enough, and each key rereads it.
            if (block.length() > kLongestColouredBlock) continue;
            const QList<QTextLayout::FormatRange> formats = emojiFormats(block.text());
            if (formats == block.layout()->formats()) continue;
            block.layout()->setFormats(formats);
            document.markContentsDirty(block.position(), block.length());
        }
    };
    QObject::connect(&document, &QTextDocument::contentsChange, &document,
                     [colour](int position, int, int added) { colour(position, added); });
    colour(0, document.characterCount());
}

void drawVerticallyCenteredText(QPainter& painter, const QRectF& rect, const QString& text,
                                const TextAttributes& attributes, const std::vector<TextSpan>& spans) {
    const auto paint = [&](const TextLayout& layout) {
        layout.paint(painter, {rect.left(), rect.center().y() - layout.size().height() / 2});
    };
    if (spans.empty()) return paint(rememberedLayout(text, attributes, rect.size()));
    paint(TextLayout(text, attributes, rect.size(), spans));
}

}  // namespace quellio
