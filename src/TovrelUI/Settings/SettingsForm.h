#pragma once

#include <string_view>

#include <QScrollArea>

#include "TovrelUI/Kit/Controls/Surface.h"

class QBoxLayout;

namespace quellio {

/// A fixed text of the settings window, worded for this desktop.
QString settingsText(std::string_view text);

/// The rows of one section, on a rounded plate, with a line between each two that are visible.
class SettingsSection : public Surface {
public:
    SettingsSection();

    /// Adds a row that holds `content` and returns it, to hide or show as a whole.
    QWidget* addRow(QLayout* content);
    QWidget* addRow(QWidget* content);
    /// A title at the leading edge and `control` at the trailing one.
    QWidget* addLabelledRow(const QString& title, QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBoxLayout* rows_;
};

/// The grouped form of a settings tab: sections one below the other, each with a header and perhaps a footer. It
/// scrolls when the window is shorter than the form.
class SettingsForm : public QScrollArea {
public:
    explicit SettingsForm(QWidget* parent = nullptr);

    /// `header` may be empty; `headerAccessory`, such as a badge, stands after it.
    SettingsSection& addSection(const QString& header = {}, QWidget* headerAccessory = nullptr);
    void addFooter(const QString& footer);
    /// Any widget between the sections, such as one that comes and goes.
    void addWidget(QWidget* widget);

private:
    QBoxLayout* sections_;
};

}  // namespace quellio
