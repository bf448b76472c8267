#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QString>
#include <QTextOption>

#include "TovrelUI/Kit/Font.h"

class QPainter;
class QTextCharFormat;
class QTextDocument;
class QTextLayout;

namespace quellio {

enum class TextAlignment { left, center, right };

/// What happens to text that is wider than its box.
enum class LineBreak {
    truncateTail,    ///< one line, ending in "…"
    truncateMiddle,  ///< one line, with "…" in its middle
    clip,            ///< one line, cut off at the edge of the box
    wordWrap,        ///< several lines; the last that fits ends in "…" when more follows
    characterWrap,   ///< the same, broken at any character
};

struct TextAttributes {
    Font font = TextStyle::kBody;
    QColor color = Qt::black;
    TextAlignment alignment = TextAlignment::left;
    LineBreak lineBreak = LineBreak::truncateTail;
    int maxLines = 0;  ///< of wrapped text; 0 for as many as the box holds
    qreal lineSpacing = 0;

    bool operator==(const TextAttributes&) const = default;
};

/// A range of a text, in UTF-16 units, that looks different from the rest. Where spans overlap, the later one wins.
struct TextSpan {
    int start = 0;
    int length = 0;
    std::optional<QColor> foreground = {};
    std::optional<QColor> background = {};
    bool isUnderlined = false;
};

/// Plain text set in a box, ready to be measured and painted. Only what can be seen is shaped, so a huge text in a
/// bounded box costs no more than a short one. It may be made and measured on any thread, and is painted on the main
/// thread.
class TextLayout {
public:
    static constexpr qreal kUnbounded = std::numeric_limits<qreal>::infinity();

    /// The box always holds at least one line.
    TextLayout(const QString& text, const TextAttributes& attributes, QSizeF box = {kUnbounded, kUnbounded},
               const std::vector<TextSpan>& spans = {});
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;
    ~TextLayout();

    /// The width of the widest line and the height of all lines.
    QSizeF size() const;
    int lineCount() const { return static_cast<int>(lines_.size()); }
    /// What a line shows, with its ellipsis.
    QString lineText(int index) const;
    /// Where a line starts in the text, in UTF-16 units.
    int lineStart(int index) const;
    bool isTruncated() const { return isTruncated_; }

    /// Paints the text with the top left corner of its box at `origin`, over `marks`: the backgrounds of spans, filled
    /// where the lines show their text as a span's background is when it is set with the text. They take no part in
    /// setting it, so that one layout serves while only they change.
    void paint(QPainter& painter, QPointF origin, const std::vector<TextSpan>& marks = {}) const;
    /// The offset in the text, in UTF-16 units, of the caret nearest to `point` in the box: for selecting with the
    /// pointer. In a truncated text it is only as right as what shows.
    int offsetAt(QPointF point) const;

private:
    struct Run {
        int inParagraph = 0;
        int inText = 0;
        int length = 0;
    };
    struct Line {
        std::shared_ptr<QTextLayout> paragraph;
        int index = 0;
        /// Where the paragraph's text starts in the whole text.
        int textStart = 0;
        /// The runs of the whole text that the paragraph shows, an ellipsis aside.
        std::vector<Run> runs;
    };
    struct Source;

    void setSingleLine(const Source& source);
    void setWrappedLines(const Source& source, int lineLimit);
    void addTruncatedLine(const Source& source, int start, int end);
    void addMiddleTruncatedLine(const Source& source);
    qreal alignedOffset(qreal lineWidth) const;
    static void fillMark(QPainter& painter, QPointF place, const Line& entry, int start, int end, const QColor& color);

    TextAttributes attributes_;
    qreal boxWidth_;
    std::vector<Line> lines_;
    bool isTruncated_ = false;
};

/// More UTF-16 units than any character that a person writes has, joined emoji included.
inline constexpr int kLongestCharacter = 64;
/// Where a paragraph ends: the line feed and its kin, the next-line control, and the line and paragraph separators.
bool isLineEnd(QChar character);
/// The spaces that a line breaks after, those that Qt breaks at: every space but the ones that do not break.
bool isBreakingSpace(QChar character);

/// How `TextLayout` has Qt set text that wraps at `width`: the font and options that Qt shapes it with, and the width
/// of its lines in that font's units. For working out where the lines of a long text break without setting all of it.
struct WrapShaping {
    QFont font;
    QTextOption option;
    qreal lineWidth = 0;
};
WrapShaping wrapShapingOf(const TextAttributes& attributes, qreal width);

/// The layout of `text` in `box`, kept among a bounded number of others, since shaping costs more than anything else in
/// painting a label. It lasts until the next call.
const TextLayout& rememberedLayout(const QString& text, const TextAttributes& attributes, QSizeF box);

/// The width of `text` on one line, rounded up to a whole pixel.
qreal textWidth(const QString& text, const Font& font);

/// Draws text from the top of `rect`.
void drawText(QPainter& painter, const QRectF& rect, const QString& text, const TextAttributes& attributes,
              const std::vector<TextSpan>& spans = {});

/// What sets a run of emoji in colour and whole in any font, for Qt's own editors and fields.
QTextCharFormat emojiFormat();

/// Has Qt's editor of `document` draw emoji in colour and whole, as `TextLayout` does. The formats that it sets are no
/// change of the document's text.
void setEmojiInColour(QTextDocument& document);

/// Draws text midway between the top and the bottom of `rect`, as on a button.
void drawVerticallyCenteredText(QPainter& painter, const QRectF& rect, const QString& text,
                                const TextAttributes& attributes, const std::vector<TextSpan>& spans = {});

}  // namespace quellio
