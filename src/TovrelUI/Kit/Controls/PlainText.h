#pragma once

#include <QString>

class QWidget;

// Qt reads markup in tooltips and mnemonics in titles. Names and clip texts are data, and must show as they are.
namespace quellio {

/// Markup that shows `text` literally in a tooltip; empty for an empty text.
QString plainToolTip(const QString& text);
/// Also gives the text to assistive technology, which would otherwise read the markup aloud.
void setPlainToolTip(QWidget& widget, const QString& text);

/// For the title of a menu entry or of a `QAbstractButton`.
QString escapedMnemonics(QString text);

}  // namespace quellio
