/*
 * Lays out a settings tab as a scrolling column of sections, each a rounded plate of rows with an
 * optional header above and footer below. A tab calls addSection() and fills the section it gets
 * back; addFooter() then attaches to whatever was added last, so the order of calls decides where
 * a footer lands. The lines between rows are painted, not laid out, and so follow rows that are
 * hidden or shown later.
 */
#include "TovrelUI/Settings/SettingsForm.h"

#include <QBoxLayout>
#include <QPainter>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/Stacks.h"

namespace quellio {
namespace {

constexpr qreal kPlateCornerRadius = 8;
constexpr int kRowMinimumHeight = 36;
// The left and right values also set where the lines between rows begin and end.
constexpr QMargins kRowPadding{12, 7, 12, 7};
constexpr QMargins kFormPadding{20, 16, 20, 20};
constexpr int kSectionSpacing = 18;
constexpr int kHeaderSpacing = 6;
constexpr int kHeaderInset = 4;

}  // namespace

QString settingsText(std::string_view text) {
    return toQt(platformText(text));
}

SettingsSection::SettingsSection()
    : Surface({.fill = SystemColors::controlBackground,
               .cornerRadius = kPlateCornerRadius,
               .border = SystemColors::separator}),
      rows_(column(0)) {
    setLayout(rows_);
}

QWidget* SettingsSection::addRow(QLayout* content) {
    auto* row = new QWidget;
    row->setLayout(content);
    // Replaces any margins that the layout came with, so that the rows line up.
    content->setContentsMargins(kRowPadding);
    row->setMinimumHeight(kRowMinimumHeight);
    rows_->addWidget(row);
    return row;
}

QWidget* SettingsSection::addRow(QWidget* content) {
    return addRow(row(0, {stretched(content)}));
}

QWidget* SettingsSection::addLabelledRow(const QString& title, QWidget* control) {
    auto* label = new Label(title);
    label->setBuddy(control);
    return addRow(row(8, {label, Spacer{8}, {control, Qt::AlignVCenter}}));
}

void SettingsSection::paintEvent(QPaintEvent* event) {
    Surface::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(resolved(SystemColors::separator), 1));
    bool isFirst = true;
    for (int index = 0; index < rows_->count(); ++index) {
        const QWidget* row = rows_->itemAt(index)->widget();
        // A hidden row gets no line and does not count as the first. With the second of three rows
        // hidden, one line is drawn, above the third.
        if (!row || row->isHidden()) continue;
        if (!isFirst) {
            // Half a pixel down, the one-pixel pen fills a whole pixel row: a top of 36 gives
            // 36.5, which covers 36 to 37.
            const qreal y = row->geometry().top() + 0.5;
            painter.drawLine(QPointF(kRowPadding.left(), y), QPointF(width() - kRowPadding.right(), y));
        }
        isFirst = false;
    }
}

SettingsForm::SettingsForm(QWidget* parent) : QScrollArea(parent), sections_(column(kSectionSpacing)) {
    setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control; the form itself is no stop, and scrolls to show the control.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setLayout(padded(kFormPadding, column(0, {sections_, Spacer()})));
    // The layout is installed before this call, as QScrollArea needs. setWidget() also turns on
    // the content's background fill, so switching it off has to come afterwards.
    setWidget(content);
    // The window paints the background, in the appearance of the moment.
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

SettingsSection& SettingsForm::addSection(const QString& header, QWidget* headerAccessory) {
    auto* section = new SettingsSection;
    QBoxLayout* group = column(kHeaderSpacing);
    // Without a header, the accessory is not placed either.
    if (!header.isEmpty()) {
        auto* title = new Label(header, {.font = TextStyle::kHeadline});
        QBoxLayout* headerRow = padded({kHeaderInset, 0, kHeaderInset, 0}, row(6, {title}));
        if (headerAccessory) headerRow->addWidget(headerAccessory, 0, Qt::AlignVCenter);
        headerRow->addStretch(1);
        group->addLayout(headerRow);
    }
    group->addWidget(section);
    sections_->addLayout(group);
    return *section;
}

void SettingsForm::addFooter(const QString& footer) {
    auto* text = Label::paragraph(footer, TextStyle::kCaption, SystemColors::secondaryLabel);
    QLayoutItem* last = sections_->itemAt(sections_->count() - 1);
    // A section is a layout within the column, so its footer joins it at the small header spacing.
    // After a plain widget, or in an empty form, the cast yields null and the footer stands alone.
    if (auto* group = last ? qobject_cast<QBoxLayout*>(last->layout()) : nullptr) {
        group->addLayout(padded({kHeaderInset, 0, kHeaderInset, 0}, row(0, {stretched(text)})));
    } else {
        sections_->addWidget(text);
    }
}

void SettingsForm::addWidget(QWidget* widget) {
    sections_->addWidget(widget);
}

}  // namespace quellio
