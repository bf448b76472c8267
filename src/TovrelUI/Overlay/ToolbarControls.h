#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QColor>
#include <QImage>
#include <QRectF>

#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"
#include "TovrelUI/Kit/ContextualSymbolIcon.h"
#include "TovrelUI/Kit/Font.h"
#include "TovrelUI/Kit/PressButton.h"
#include "TovrelUI/Kit/Shapes.h"

class QPainter;

namespace quellio {

/// The surface that the toolbar's controls share. There is no window glass here, so an idle control is a translucent
/// wash, a solid plate under increased contrast or reduced transparency, and its tint while it stands for the state
/// on show.
struct ToolbarChrome {
    bool isHovered = false;
    bool isActive = false;
    /// The fill while active; the accent colour when absent.
    std::optional<QColor> activeTint;
    /// A quiet control has no surface until it is hovered or active.
    bool isQuiet = false;

    void paint(QPainter& painter, const QRectF& rect, qreal cornerRadius,
               const SystemAppearance& appearance = SystemAppearance::current()) const;
    /// The fill alone; clear for a quiet control at rest.
    QColor fill(const SystemAppearance& appearance = SystemAppearance::current()) const;

    bool operator==(const ToolbarChrome&) const = default;
};

/// What a toolbar button shows: a symbol, a title and a trailing symbol, any of which may be left out, on a surface.
struct ToolbarButtonLook {
    std::string symbol;
    Font symbolFont = Font::system(12, FontWeight::semibold);
    /// A square button whose symbol changes morphs the old one into the new one.
    bool morphsSymbol = false;
    QString title;
    Font titleFont = Font::system(12, FontWeight::medium);
    /// A chevron after the title, at its own opacity.
    std::string trailingSymbol;
    Font trailingSymbolFont = Font::system(8.5, FontWeight::bold);
    qreal trailingSymbolOpacity = 1;
    qreal spacing = 4;

    QColor contentColor;
    /// Of the content while the pointer is over the button; `contentColor` when absent.
    std::optional<QColor> hoveredContentColor;
    /// Of the symbol alone, when it differs from the title's.
    std::optional<QColor> symbolColor;

    qreal leadingPadding = 0;
    qreal trailingPadding = 0;
    qreal height = 28;
    qreal minimumWidth = 0;
    /// A square button of this side, with the symbol in its middle.
    std::optional<qreal> side;
    /// The widest the title may be before it ends in an ellipsis.
    std::optional<qreal> maxTitleWidth;
    qreal cornerRadius = kCapsule;

    /// The chrome, unless `solidFill` is given.
    ToolbarChrome chrome;
    /// Whether the chrome lights up under the pointer.
    bool chromeFollowsHover = true;
    std::optional<QColor> solidFill;
    std::optional<QColor> hoveredSolidFill;
    /// A ring inside the edge, such as the one of a tab under a drag.
    std::optional<QColor> ring;
    qreal ringWidth = 1;

    bool operator==(const ToolbarButtonLook&) const = default;
};

/// A button of the toolbar and of the rows around it. It never takes the keyboard focus, so Space and Return keep
/// their meaning for the cards. Give it a new look whenever what it shows changes; it keeps its hover and press.
class ToolbarButton : public PressButton {
public:
    explicit ToolbarButton(QWidget* parent = nullptr);

    void setLook(ToolbarButtonLook look);
    const ToolbarButtonLook& look() const { return look_; }
    /// The tooltip and the name for assistive technology, both plain text.
    void setDescription(const QString& toolTip, const QString& accessibleName, const QString& accessibleHint = {});
    /// Adds the selected state for assistive technology.
    void setSelectedForAccessibility(bool isSelected);
    bool isSelectedForAccessibility() const { return isSelected_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintLabel(QPainter& painter) override;

private:
    qreal titleWidth() const;
    void paintContent(QPainter& painter);

    ToolbarButtonLook look_;
    /// Counts the looks, so that the kept picture knows when it is out of date.
    std::uint64_t lookNumber_ = 0;
    std::string pictureKey_;
    QImage picture_;
    /// For a look that morphs its symbol.
    std::unique_ptr<ContextualSymbolIcon> morph_;
    bool isSelected_ = false;
};

/// The looks of the toolbar's kinds of button, for the appearance of the moment.
namespace ToolbarLooks {

/// A round icon button, 28 points across.
ToolbarButtonLook circle(const std::string& symbol, Font symbolFont, bool isQuiet = false);
/// A tab: the history's with its clock, or a pinboard's in its colour.
ToolbarButtonLook tabPill(const QString& title, std::optional<QColor> tint, bool showsHistoryIcon, bool isActive,
                          bool isDropTargeted);
/// The Paste Stack's button: its symbol, and the number of clips from one on; filled while the stack is open.
ToolbarButtonLook stackButton(int count, bool isOpen);
/// The titles of tabs wider than this are framed to `kTabTitleFrame` and end in an ellipsis.
inline constexpr qreal kTabTitleLimit = 148;
inline constexpr qreal kTabTitleFrame = 150;

}  // namespace ToolbarLooks

}  // namespace quellio
