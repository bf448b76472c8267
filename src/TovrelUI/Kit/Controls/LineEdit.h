#pragma once

#include <QLineEdit>
#include <QTextLayout>

namespace quellio {

/// A line edit that paints its placeholder from a kept layout, where the stock one shapes it twice at every paint; it
/// looks the same, and screen readers hear the placeholder as its description as before. While it would show nothing
/// of its own, it leaves out the stock painting altogether.
class LineEdit : public QLineEdit {
public:
    explicit LineEdit(QWidget* parent = nullptr);

    void setPlaceholder(const QString& text);
    const QString& placeholder() const { return placeholder_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool showsPlaceholder() const;
    /// Empty, without a frame, on a clear ground and with no caret: the stock painting would leave every pixel as it
    /// is.
    bool paintsNothingOfItsOwn() const;
    /// The placeholder laid out on one line, cut to `width` with an ellipsis, in the current font.
    const QTextLayout& placeholderLayout(int width);
    /// Sets the emoji of the text in colour and whole, as `TextLayout` does.
    void colourEmoji();

    QString placeholder_;
    bool isComposing_ = false;
    bool showsEmojiFormats_ = false;
    QTextLayout kept_;
    int keptWidth_ = -1;
};

}  // namespace quellio
