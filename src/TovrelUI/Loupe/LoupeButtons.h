#pragma once

#include <optional>
#include <string>

#include "TovrelUI/Kit/ContextualSymbolIcon.h"
#include "TovrelUI/Kit/PressButton.h"

namespace quellio {

/// The fill of a loupe button that is not the main one.
QColor loupeButtonFill(bool isDark, bool highContrast, bool isHovered);

/// A capsule button of the loupe's action bar, with an optional symbol before its title.
class LoupeActionButton : public PressButton {
public:
    struct Style {
        bool isPrimary = false;
        bool isDark = false;
        bool highContrast = false;
    };

    LoupeActionButton(const QString& title, std::optional<std::string> symbol, Style style, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    /// A new symbol morphs out of the old one.
    void setContent(const QString& title, std::optional<std::string> symbol);
    QSize sizeHint() const override;

protected:
    void paintLabel(QPainter& painter) override;

private:
    QString title_;
    std::optional<ContextualSymbolIcon> icon_;
    Style style_;
};

/// The round symbol button of the loupe, such as its close button.
class LoupeIconButton : public PressButton {
public:
    LoupeIconButton(std::string symbol, qreal size, bool isDark, bool highContrast, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintLabel(QPainter& painter) override;

private:
    std::string symbol_;
    qreal size_;
    bool isDark_;
    bool highContrast_;
};

}  // namespace quellio
