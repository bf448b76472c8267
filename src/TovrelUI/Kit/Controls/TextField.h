#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "TovrelUI/Kit/Controls/LineEdit.h"

namespace quellio {

/// A text field of one line with a rounded border.
class TextField : public LineEdit {
public:
    explicit TextField(const QString& placeholder, QWidget* parent = nullptr);

    /// The person changed the text. `setText` never calls this.
    std::function<void(const QString& text)> onEdit;

    /// Cuts the text to this many characters at each edit. A longer text that was set stays whole until then.
    void setCharacterLimit(std::size_t limit) { characterLimit_ = limit; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void textWasEdited();

    std::optional<std::size_t> characterLimit_;
};

/// The background and border of anything that takes typing.
void paintFieldBezel(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool isFocused);

}  // namespace quellio
