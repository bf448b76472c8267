/*
 * Turns nested lists of widgets, layouts and spacers into Qt box layouts. `row` and `column` both
 * go through `stack`, which adds the items in order; `padded` then changes the margins of the
 * layout it is given and returns that same layout, so calls can be nested in one expression. The
 * results have no parent until a widget or an outer layout takes them.
 */
#include "TovrelUI/Kit/Controls/Stacks.h"

#include <QWidget>

namespace quellio {
namespace {

// The spacer grows only along the layout's direction; across it, it asks for no room.
void addSpacer(QBoxLayout& layout, Spacer spacer) {
    const bool isRow = layout.direction() == QBoxLayout::LeftToRight;
    layout.addSpacerItem(isRow
                             ? new QSpacerItem(spacer.minimum, 0, QSizePolicy::MinimumExpanding)
                             : new QSpacerItem(0, spacer.minimum, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
}

QBoxLayout* stack(QBoxLayout::Direction direction, int spacing, std::initializer_list<StackItem> items) {
    auto* layout = new QBoxLayout(direction);
    layout->setContentsMargins({});
    layout->setSpacing(spacing);
    for (const StackItem& item : items) {
        if (const auto* widget = std::get_if<QWidget*>(&item.content)) {
            layout->addWidget(*widget);
        } else if (const auto* inner = std::get_if<QLayout*>(&item.content)) {
            layout->addLayout(*inner);
        } else {
            addSpacer(*layout, std::get<Spacer>(item.content));
        }
        // The item just added is the last one, whichever kind it was. A `Spacer` comes with a
        // stretch of 1, so beside items of stretch 0 it takes the spare room.
        const int index = layout->count() - 1;
        layout->setStretch(index, item.stretch);
        layout->itemAt(index)->setAlignment(item.alignment);
    }
    return layout;
}

}  // namespace

QBoxLayout* row(int spacing, std::initializer_list<StackItem> items) {
    return stack(QBoxLayout::LeftToRight, spacing, items);
}

QBoxLayout* column(int spacing, std::initializer_list<StackItem> items) {
    return stack(QBoxLayout::TopToBottom, spacing, items);
}

QBoxLayout* padded(QMargins margins, QBoxLayout* layout) {
    layout->setContentsMargins(margins);
    return layout;
}

QBoxLayout* padded(int margin, QBoxLayout* layout) {
    return padded({margin, margin, margin, margin}, layout);
}

// The widget owns the layout but has no parent itself; the caller has to place it.
QWidget* grouped(QLayout* layout) {
    auto* widget = new QWidget;
    widget->setLayout(layout);
    return widget;
}

}  // namespace quellio
