#include "TovrelUI/Sheets/TextDraft.h"

#include <algorithm>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

/// Enough on each side of a change for any character that it touches, however many marks it carries.
constexpr int kCountingMargin = 64;

/// With the same rules as the first count of the whole text, which Qt's own do not quite follow.
std::size_t graphemesIn(QStringView text) {
    return text::characterCount(fromQt(text.toString()));
}

/// Flags pair up their regional indicators from the start of a run, so a run is counted whole.
bool isRegionalIndicatorAt(const QString& text, int at) {
    return at >= 0 && at + 1 < text.size() && text.at(at) == QChar(0xD83C) && text.at(at + 1).unicode() >= 0xDDE6 &&
           text.at(at + 1).unicode() <= 0xDDFF;
}

}  // namespace

TextDraft::TextDraft(std::string original) : original_(std::move(original)), originalUtf16_(toQt(original_)) {
    shown_.reserve(originalUtf16_.size());
    std::size_t breaks = 0;
    int lineStart = 0;
    int lastSpace = -1;
    for (qsizetype at = 0; at < originalUtf16_.size(); ++at) {
        const QChar unit = originalUtf16_.at(at);
        if (unit == '\n') ++breaks;
        if (unit == '\r' && at + 1 < originalUtf16_.size() && originalUtf16_.at(at + 1) == '\n') {
            joinedBreaks_.push_back(static_cast<int>(shown_.size()));
            continue;
        }
        // Pieces of a long line end after a space where there is one, else between two characters of one unit.
        const auto length = static_cast<int>(shown_.size()) - lineStart;
        if (unit != '\n' && length >= kLongestLine / 2 && (lastSpace >= 0 || length >= kLongestLine) &&
            !unit.isLowSurrogate() && (lastSpace >= 0 || !QChar::isMark(unit.unicode()))) {
            const int cut = lastSpace >= 0 ? lastSpace + 1 : static_cast<int>(shown_.size());
            shown_.insert(cut, QChar('\n'));
            addedBreaks_.push_back(cut);
            lineStart = cut + 1;
            lastSpace = -1;
        }
        if (unit == '\n') {
            lineStart = static_cast<int>(shown_.size()) + 1;
            lastSpace = -1;
        } else if (unit == ' ' && static_cast<int>(shown_.size()) - lineStart >= kLongestLine / 4) {
            lastSpace = static_cast<int>(shown_.size());
        }
        shown_.append(unit);
    }
    breaksAreCRLF_ = breaks > 0 && joinedBreaks_.size() == breaks;
    if (!shown_.isEmpty()) pieces_.push_back({0, static_cast<int>(shown_.size())});
}

int TextDraft::originalIndex(int index) const {
    const auto before = [index](const std::vector<int>& offsets) {
        return static_cast<int>(std::lower_bound(offsets.begin(), offsets.end(), index) - offsets.begin());
    };
    return index + before(joinedBreaks_) - before(addedBreaks_);
}

void TextDraft::replace(int position, int removed, int added) {
    std::vector<Piece> pieces;
    pieces.reserve(pieces_.size() + 2);
    const auto keep = [&pieces](Piece piece) {
        if (piece.length <= 0) return;
        Piece* last = pieces.empty() ? nullptr : &pieces.back();
        const bool continues = last && ((last->shownStart < 0 && piece.shownStart < 0) ||
                                        (last->shownStart >= 0 && last->shownStart + last->length == piece.shownStart));
        continues ? void(last->length += piece.length) : pieces.push_back(piece);
    };
    int at = 0;
    bool hasInserted = false;
    for (const Piece& piece : pieces_) {
        const int end = at + piece.length;
        const auto offset = [&piece, at](int index) {
            return piece.shownStart < 0 ? -1 : piece.shownStart + index - at;
        };
        // What lies before the change, then the typed text, then what lies after it.
        if (at < position) keep({piece.shownStart, std::min(end, position) - at});
        if (!hasInserted && end >= position) {
            keep({-1, added});
            hasInserted = true;
        }
        const int after = std::max(at, position + removed);
        if (end > after) keep({offset(after), end - after});
        at = end;
    }
    if (!hasInserted) keep({-1, added});
    pieces_ = std::move(pieces);
}

std::string TextDraft::result(const QString& edited) const {
    const auto shownSize = static_cast<int>(shown_.size());
    if (pieces_.size() == 1 && pieces_.front().shownStart == 0 && pieces_.front().length == shownSize) return original_;
    if (pieces_.empty() && shownSize == 0) return original_;
    QString text;
    text.reserve(edited.size());
    int at = 0;
    for (const Piece& piece : pieces_) {
        if (piece.shownStart < 0) {
            QString typed = edited.mid(at, piece.length);
            if (breaksAreCRLF_) typed.replace(QChar('\n'), QStringLiteral("\r\n"));
            text += typed;
        } else {
            // The stored text of the run, without the breaks that only the editor had.
            const int start = originalIndex(piece.shownStart);
            text += QStringView(originalUtf16_).mid(start, originalIndex(piece.shownStart + piece.length) - start);
        }
        at += piece.length;
    }
    return fromQt(text);
}

QString TextDraft::fromDocument(QString raw) {
    raw.replace(QChar::ParagraphSeparator, QChar('\n'));
    return raw;
}

CharacterTally::CharacterTally(const QString& text, std::vector<int> uncounted)
    : text_(text), count_(text::characterCount(fromQt(text))), uncounted_(std::move(uncounted)) {}

void CharacterTally::replace(int position, int removed, const QString& inserted) {
    const auto size = static_cast<int>(text_.size());
    position = std::clamp(position, 0, size);
    removed = std::clamp(removed, 0, size - position);
    // The characters in the margins are the same before and after; counting them on both sides cancels them out.
    int start = std::max(0, position - kCountingMargin);
    while (isRegionalIndicatorAt(text_, start - 2)) start -= 2;
    int end = std::min(size, position + removed + kCountingMargin);
    while (isRegionalIndicatorAt(text_, end)) end = std::min(size, end + 2);
    const std::size_t before = graphemesIn(QStringView(text_).mid(start, end - start));
    text_.replace(position, removed, inserted);
    const int newEnd = end - removed + static_cast<int>(inserted.size());
    const std::size_t after = graphemesIn(QStringView(text_).mid(start, newEnd - start));
    count_ = count_ + after - before;

    const auto firstGone = std::lower_bound(uncounted_.begin(), uncounted_.end(), position);
    const auto firstKept = std::lower_bound(firstGone, uncounted_.end(), position + removed);
    const int shift = static_cast<int>(inserted.size()) - removed;
    for (auto kept = firstKept; kept != uncounted_.end(); ++kept) *kept += shift;
    uncounted_.erase(firstGone, firstKept);
}

}  // namespace quellio
