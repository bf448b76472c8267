#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QTextLayout>

#include "TovrelCore/Base/Text.h"
#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {

inline bool isBreakingSpace(QChar character) {
    const char16_t unit = character.unicode();
    return character.isSpace() && unit != u'\u00A0' && unit != u'\u2007' && unit != u'\u202F';
}

/// Whether `text`, without its trailing spaces, set on one line as a line of the loupe is painted, fits `width`.
inline bool fitsOnALine(const QString& text, const TextAttributes& attributes, qreal width) {
    const WrapShaping shaping = wrapShapingOf(attributes, width);
    QTextLayout layout(text, shaping.font);
    QTextOption option = shaping.option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    const std::u16string_view units(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
    for (const text::CharacterRange& emoji : text::emojiCharacters(units)) {
        formats.append({static_cast<int>(emoji.start), static_cast<int>(emoji.end - emoji.start), emojiFormat()});
    }
    layout.setFormats(formats);
    layout.beginLayout();
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();
    int end = static_cast<int>(text.size());
    while (end > 0 && isBreakingSpace(text[end - 1])) --end;
    return layout.lineAt(0).cursorToX(end) <= shaping.lineWidth;
}

/// What is wrong with the wrapped lines of `text` that start at `starts` (the first at 0), or nothing: each line fits,
/// or is one character; each breaks after a space, or within a word too wide for a line; and each but the last is
/// full, since what begins the next line (its first word, or its first character where a word was cut) would not fit
/// on it.
inline std::string faultOfLines(const QString& text, const std::vector<int>& starts, const TextAttributes& attributes,
                                qreal width) {
    const auto length = static_cast<int>(text.size());
    const std::u16string_view units(QStringView(text).utf16(), static_cast<std::size_t>(length));
    const auto characterEnd = [&](int at) {
        return static_cast<int>(text::characterEnd(units, static_cast<std::size_t>(at) + 1));
    };
    if (starts.empty() || starts.front() != 0) return "the first line does not start the text";
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const int start = starts[line];
        const int end = line + 1 < starts.size() ? starts[line + 1] : length;
        const QString shown = text.mid(start, end - start);
        const std::string which = "line " + std::to_string(line) + " \"" + shown.toStdString() + "\"";
        if (end <= start) return which + " is empty";
        if (!fitsOnALine(shown, attributes, width) && characterEnd(start) != end) return which + " is too wide";
        if (end == length) continue;
        const bool cutsAWord = !isBreakingSpace(text[end - 1]);
        bool hasText = false;
        for (int at = start; cutsAWord && at < end; ++at) {
            if (isBreakingSpace(text[at])) continue;
            if (hasText && isBreakingSpace(text[at - 1])) return which + " cuts a word where it could break before it";
            hasText = true;
        }
        int next = end;
        if (cutsAWord) {
            next = characterEnd(end);
        } else {
            while (next < length && !isBreakingSpace(text[next])) ++next;
        }
        if (fitsOnALine(text.mid(start, next - start), attributes, width)) return which + " is short of a full line";
    }
    return {};
}

}  // namespace quellio
