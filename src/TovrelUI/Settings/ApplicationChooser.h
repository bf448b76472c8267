#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDialog>

#include "TovrelPlatform/Applications/ApplicationInfo.h"

class QListWidget;

namespace quellio {

class PushButton;
class TextField;

/// The installed applications by the names and icons of their launcher entries, to pick one from, with a search by name
/// that keeps the keyboard: Up and Down move through what it finds, Return takes it and Escape takes nothing. It does
/// not block the event loop. Main thread only.
class ApplicationChooser : public QDialog {
public:
    /// Opens over `parent`, modal to its window, and calls back once: with the application, or nothing for a cancel.
    /// The dialog goes when it closes.
    static ApplicationChooser* open(QWidget& parent, std::function<void(std::optional<ApplicationInfo>)> chosen);

    ApplicationChooser(std::vector<ApplicationInfo> applications, QWidget* parent = nullptr);

    /// The search narrows the list to the applications whose name or identifier holds it, in any letter case.
    void search(const QString& text);

    // For tests.
    TextField& searchField() const { return *search_; }
    QListWidget& list() const { return *list_; }
    PushButton& addButton() const { return *add_; }
    /// The application of the highlighted row, which Add and Return take.
    std::optional<ApplicationInfo> current() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<ApplicationInfo> applications_;
    /// The indexes into `applications_` of the rows shown.
    std::vector<std::size_t> shown_;
    TextField* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QWidget* nothingFound_ = nullptr;
    PushButton* add_ = nullptr;
};

}  // namespace quellio
