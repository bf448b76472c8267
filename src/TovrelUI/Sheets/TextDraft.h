#pragma once

#include <string>
#include <vector>

#include <QString>

namespace quellio {

/// A clip's text as Qt's editors see it, and the way back. An editor keeps a line break as one character and no
/// carriage return, so the text handed to it has CR LF as LF; and it lays out a whole line at each key, so a very long
/// line is handed to it in pieces, with breaks of its own in between. On the way back only what the user changed is
/// new, and every character around it is the stored one, byte for byte. Main thread only.
class TextDraft {
public:
    explicit TextDraft(std::string original = {});

    /// A line longer than this reaches the editor in pieces.
    static constexpr int kLongestLine = 4096;

    /// For the editor.
    const QString& shown() const { return shown_; }
    /// Where `shown` has breaks that the text has not, in order.
    const std::vector<int>& addedBreaks() const { return addedBreaks_; }
    /// Follows the editor: it has replaced `removed` units at `position` by `added` new ones.
    void replace(int position, int removed, int added);
    /// What to save once the editor holds `edited`: the original itself when nothing changed. Only what was typed is
    /// taken from `edited`; in it, a line break becomes CR LF when every break of the original was one.
    std::string result(const QString& edited) const;

    /// What an editor's document holds, with its paragraph breaks as line feeds and nothing else altered: unlike
    /// `toPlainText`, which also turns each no-break space into a space.
    static QString fromDocument(QString raw);

private:
    /// Where `shown` offset `index` lies in the original's UTF-16 text.
    int originalIndex(int index) const;

    std::string original_;
    QString originalUtf16_;
    QString shown_;
    /// The offsets in `shown_` of the line feeds whose carriage return was taken out.
    std::vector<int> joinedBreaks_;
    std::vector<int> addedBreaks_;
    bool breaksAreCRLF_ = false;

    /// The editor's text in order: runs of `shown_` that are as they were, and runs of typed text.
    struct Piece {
        int shownStart = -1;  ///< where the run starts in `shown_`; -1 for typed text
        int length = 0;
    };
    std::vector<Piece> pieces_;
};

/// Counts the characters, as a person sees them, of an editor's text while it changes, without counting all of it
/// again at each key: only the neighbourhood of each change is counted anew.
class CharacterTally {
public:
    /// Line feeds at `uncounted` positions are not the text's own and do not count.
    explicit CharacterTally(const QString& text, std::vector<int> uncounted = {});

    std::size_t count() const { return count_ - uncounted_.size(); }
    /// After the editor has replaced `removed` units at `position` by `inserted`.
    void replace(int position, int removed, const QString& inserted);

private:
    QString text_;
    std::size_t count_ = 0;
    std::vector<int> uncounted_;
};

}  // namespace quellio
