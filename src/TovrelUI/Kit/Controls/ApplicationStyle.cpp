/*
 * Puts a proxy over the Fusion style that takes over menus, tooltips and scroll bars and passes
 * the rest on. Each override first checks that the request is one of its own, since Qt sends many
 * kinds through the same method. `scrollBarPart` serves both the painting and the geometry that Qt
 * asks for, so the thumb is grabbed where it is seen. Colours reach Qt's own widgets through the
 * palette, which `followAppearance` rebuilds at installation and when the appearance changes.
 */
#include "TovrelUI/Kit/Controls/ApplicationStyle.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QToolTip>

#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/MenuLook.h"
#include "TovrelUI/Kit/Font.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {
namespace {

constexpr int kScrollBarWidth = 11;
constexpr int kLeastThumbLength = 28;
constexpr qreal kThumbInset = 2.5;
constexpr int kToolTipMargin = 4;

QPalette paletteOfAppearance() {
    using namespace SystemColors;
    // Qt derives a full palette from these two colours; the lines below replace the roles that
    // need a colour of their own.
    QPalette palette(controlBackground(), windowBackground());
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        palette.setColor(role, label());
        // This must follow the line above, which sets the role for all groups, the disabled one
        // included.
        palette.setColor(QPalette::Disabled, role, tertiaryLabel());
    }
    palette.setColor(QPalette::Base, textBackground());
    palette.setColor(QPalette::AlternateBase, windowBackground());
    palette.setColor(QPalette::ToolTipBase, controlBackground());
    palette.setColor(QPalette::PlaceholderText, tertiaryLabel());
    palette.setColor(QPalette::Highlight, accent());
    palette.setColor(QPalette::HighlightedText, white());
    palette.setColor(QPalette::Link, SystemColors::link());
    return palette;
}

void followAppearance() {
    const QPalette palette = paletteOfAppearance();
    QApplication::setPalette(palette);
    // Tooltips keep a palette of their own, which the application's does not replace.
    QToolTip::setPalette(palette);
    // Custom widgets look their colours up while painting, so they need a repaint even where the
    // palette means nothing to them. Updating a window covers its children.
    for (QWidget* window : QApplication::topLevelWidgets()) window->update();
}

/// A thumb without arrows, which can travel the whole bar.
QRect scrollBarPart(const QStyleOptionSlider& bar, QStyle::SubControl part) {
    const bool isHorizontal = bar.orientation == Qt::Horizontal;
    const int length = isHorizontal ? bar.rect.width() : bar.rect.height();
    // The sum is taken in floating point so that a wide range cannot overflow an int, and the
    // floor of 1 prevents a division by zero.
    const qreal visibleShare = bar.pageStep / std::max(1.0, qreal(bar.maximum) - bar.minimum + bar.pageStep);
    // With a range of 0 to 900, a page of 100 and a bar 200 long, the share is 0.1 and the thumb
    // would be 20, so it becomes 28. At position 450 it starts at 86, half of the remaining 172. A
    // bar shorter than 28 is filled by its thumb.
    const int thumb = std::min(length, std::max(kLeastThumbLength, qRound(length * visibleShare)));
    // `sliderPosition` follows the pointer during a drag, even when the value is only updated on
    // release.
    const int start =
        QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - thumb, bar.upsideDown);
    const auto span = [&](int from, int to) {
        return isHorizontal ? QRect(from, 0, to - from, bar.rect.height())
                            : QRect(0, from, bar.rect.width(), to - from);
    };
    switch (part) {
        case QStyle::SC_ScrollBarGroove: return span(0, length);
        case QStyle::SC_ScrollBarSubPage: return span(0, start);
        case QStyle::SC_ScrollBarSlider: return span(start, start + thumb);
        case QStyle::SC_ScrollBarAddPage: return span(start + thumb, length);
        // The arrow buttons get an empty rectangle, so there is nothing of them to hit.
        default: return {};
    }
}

void paintScrollBar(QPainter& painter, const QStyleOptionSlider& bar) {
    // With nothing to scroll, the bar stays blank.
    if (bar.minimum == bar.maximum) return;
    const bool isActive = bar.state.testAnyFlags(QStyle::State_MouseOver | QStyle::State_Sunken);
    // The inset leaves a thumb 11 - 2 * 2.5 = 6 thick. The strip around it still belongs to the
    // thumb for the mouse.
    const QRectF thumb = inset(scrollBarPart(bar, QStyle::SC_ScrollBarSlider), kThumbInset, kThumbInset);
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, thumb, kCapsule, faded(SystemColors::secondaryLabel(), isActive ? 0.85 : 0.5));
}

/// Fusion, with our own menus, tooltips and scroll bars.
class ApplicationStyle : public QProxyStyle {
public:
    ApplicationStyle() : QProxyStyle("fusion"), appearance_(SystemAppearance::observe(followAppearance)) {}

    using QProxyStyle::polish;
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        // Only the thumb is painted, so Qt has to fill in what lies behind the bar. As an opaque
        // widget it would keep stale pixels there.
        if (qobject_cast<QScrollBar*>(widget)) widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
            case PM_MenuHMargin:
            case PM_MenuVMargin: return MenuLook::kMargin;
            case PM_MenuPanelWidth: return 0;
            case PM_ScrollBarExtent: return kScrollBarWidth;
            case PM_ToolTipLabelFrameWidth: return kToolTipMargin;
            default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* result) const override {
        // A menu too tall for the screen scrolls instead of breaking into columns.
        if (hint == SH_Menu_Scrollable) return true;
        // The cast gives null for a missing result or one of another type. Returning true tells
        // the menu to use the region as its mask, which cuts the window to the panel's shape.
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(result); mask && option && hint == SH_Menu_Mask) {
            mask->region = MenuLook::shape(option->rect);
            return true;
        }
        return QProxyStyle::styleHint(hint, option, widget, result);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* entry = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Combo boxes may ask for menu items too, with themselves as the widget, and stay with
        // Fusion. `drawControl` must make the same check, or entries would be measured by one
        // style and painted by the other.
        if (entry && type == CT_MenuItem && qobject_cast<const QMenu*>(widget))
            return MenuLook::entrySize(*entry, size);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Ordinary sliders bring the same type of option, so the control has to be checked as
        // well.
        if (bar && control == CC_ScrollBar) return scrollBarPart(*bar, part);
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelMenu) return MenuLook::paintPanel(*painter, option->rect, MenuLook::kCornerRadius);
        // Tooltips share the menus' panel, but with square corners.
        if (element == PE_PanelTipLabel) return MenuLook::paintPanel(*painter, option->rect, 0);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* entry = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (entry && element == CE_MenuItem && qobject_cast<const QMenu*>(widget)) {
            return MenuLook::paintEntry(*painter, *entry);
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (bar && control == CC_ScrollBar) return paintScrollBar(*painter, *bar);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    Subscription appearance_;
};

}  // namespace

void installApplicationStyle() {
    // The application takes ownership of the style.
    QApplication::setStyle(new ApplicationStyle);
    QApplication::setFont(TextStyle::kBody.toQFont());
    // Setting the general font discards the fonts of single classes, so this has to come after it.
    QApplication::setFont(TextStyle::kBody.toQFont(), "QMenu");
    QToolTip::setFont(TextStyle::kCallout.toQFont());
    // Comes after `setStyle`, so that these colours replace those the style brings along.
    followAppearance();
}

}  // namespace quellio
