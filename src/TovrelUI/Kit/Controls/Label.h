#pragma once

#include <QLabel>

#include "TovrelUI/Kit/Controls/ColorRole.h"
#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {

struct LabelStyle {
    Font font = TextStyle::kBody;
    ColorRole color = SystemColors::label;
    TextAlignment alignment = TextAlignment::left;
    /// A label of one line gives way in a layout and shows an ellipsis; one that wraps asks for the height it needs.
    LineBreak lineBreak = LineBreak::truncateTail;
    int maxLines = 0;
    qreal lineSpacing = 0;
};

/// Plain text, never markup, in the program's own type. Change it with `setText`.
class Label : public QLabel {
public:
    explicit Label(const QString& text = {}, LabelStyle style = {}, QWidget* parent = nullptr);

    /// A label that wraps to as many lines as it needs.
    static Label* paragraph(const QString& text, Font font, ColorRole color = SystemColors::label);

    void setColor(ColorRole color);
    /// For a label that keeps its place while its look changes, as between the panel's regular and compact forms.
    void setLabelStyle(LabelStyle style);
    /// Lets the pointer select the text. Qt then draws it, at the nearest whole font size and without an ellipsis.
    void makeSelectable();
    /// Offers the label to a screen reader as the heading of what follows it.
    void markAsHeading();
    bool isHeading() const { return isHeading_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TextLayout& layoutIn(QSizeF box) const;
    bool isSelectable() const;

    LabelStyle style_;
    bool isHeading_ = false;
};

}  // namespace quellio
