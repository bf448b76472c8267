#pragma once

#include <initializer_list>
#include <variant>

#include <QBoxLayout>

/// Rows and columns that are written as they look:
///
///     setLayout(padded(18, column(14, {title, field, row(8, {Spacer(), cancel, save})})));
namespace quellio {

/// Takes the room that is left over, and at least `minimum`.
struct Spacer {
    int minimum = 0;
};

struct StackItem {
    StackItem(QWidget* widget, Qt::Alignment alignment = {}) : content(widget), alignment(alignment) {}
    StackItem(QLayout* layout, Qt::Alignment alignment = {}) : content(layout), alignment(alignment) {}
    StackItem(Spacer spacer) : content(spacer), stretch(1) {}

    std::variant<QWidget*, QLayout*, Spacer> content;
    Qt::Alignment alignment;
    int stretch = 0;
};

/// An item that takes the room that is left over.
inline StackItem stretched(StackItem item) {
    item.stretch = 1;
    return item;
}

QBoxLayout* row(int spacing, std::initializer_list<StackItem> items = {});
QBoxLayout* column(int spacing, std::initializer_list<StackItem> items = {});

QBoxLayout* padded(QMargins margins, QBoxLayout* layout);
QBoxLayout* padded(int margin, QBoxLayout* layout);

/// A widget that holds `layout`, so that all of it can be hidden or given a size.
QWidget* grouped(QLayout* layout);

}  // namespace quellio
