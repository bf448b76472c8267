#include "TovrelUI/Kit/Controls/PlainText.h"

#include <QWidget>

namespace quellio {

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) return {};
    // Qt wraps markup into a narrow column as soon as it may, so only long texts are allowed to wrap.
    constexpr qsizetype kLongestUnwrapped = 70;
    const QString whiteSpace = text.size() > kLongestUnwrapped ? "pre-wrap" : "pre";
    return "<p style='white-space:" + whiteSpace + "'>" + text.toHtmlEscaped() + "</p>";
}

void setPlainToolTip(QWidget& widget, const QString& text) {
    const QString markup = plainToolTip(text);
    if (markup == widget.toolTip()) return;
    widget.setToolTip(markup);
    widget.setAccessibleDescription(text);
}

QString escapedMnemonics(QString text) {
    // A tab would start the column of shortcuts.
    return text.replace('&', "&&").replace('\t', ' ');
}

}  // namespace quellio
