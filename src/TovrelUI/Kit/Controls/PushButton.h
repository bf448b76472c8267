#pragma once

#include <functional>
#include <optional>
#include <string>

#include "TovrelUI/Kit/Font.h"
#include "TovrelUI/Kit/PressButton.h"

namespace quellio {

enum class ButtonLook { bordered, prominent, destructive };
enum class ControlSize { small, regular };
/// The key that presses a button from anywhere in its window, unless the focused control has a use for it.
enum class ButtonKey { none, returnKey, escape };

struct PushButtonStyle {
    ButtonLook look = ButtonLook::bordered;
    ControlSize size = ControlSize::regular;
    /// The name of a symbol before the title.
    std::string symbol;
    ButtonKey key = ButtonKey::none;
    /// Shows a chevron after the title.
    bool opensMenu = false;

    // For a button with measures of its own.
    std::optional<Font> font;
    std::optional<int> height;
    std::optional<int> horizontalPadding;
    std::optional<qreal> cornerRadius;
};

/// The button of forms, sheets and alerts. Tab reaches it; a click does not take the focus from a field.
class PushButton : public PressButton {
public:
    explicit PushButton(const QString& title, PushButtonStyle style = {}, std::function<void()> action = {},
                        QWidget* parent = nullptr);

    /// The title is plain text: "&" is no mnemonic.
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    void setLook(ButtonLook look);

    QSize sizeHint() const override;

protected:
    void paintLabel(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* window, QEvent* event) override;

private:
    void paintBezel(QPainter& painter) const;
    QColor contentColor() const;

    QString title_;
    PushButtonStyle style_;
};

}  // namespace quellio
