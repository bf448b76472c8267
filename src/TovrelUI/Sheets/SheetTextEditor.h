#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QPlainTextEdit>

#include "TovrelUI/Kit/Font.h"
#include "TovrelUI/Sheets/TextDraft.h"

namespace quellio {

/// The many-line editor of the sheets, in a rounded border. What it gives back is the stored text with the user's
/// changes, never Qt's reading of it, and it counts its characters as they change.
class SheetTextEditor : public QWidget {
public:
    SheetTextEditor(Font font, std::string text = {}, QWidget* parent = nullptr);

    /// The text to save.
    std::string text() const;
    /// Whether the text has nothing but white space and line breaks.
    bool isBlank() const;
    /// Characters as a person sees them.
    std::size_t characterCount() const { return tally_.count(); }
    /// After every change of the text.
    std::function<void()> onChange;

    QPlainTextEdit& editor() const { return *editor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textDidChange(int position, int removed, int added);

    QPlainTextEdit* editor_;
    TextDraft draft_;
    CharacterTally tally_;
    int length_ = 0;
};

}  // namespace quellio
