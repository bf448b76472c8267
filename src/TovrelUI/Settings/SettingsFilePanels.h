#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace quellio {

struct FilePanelRequest {
    QString title;
    /// The name that a save panel proposes.
    QString proposedName;
    /// Such as "Encrypted backups (*.quelliobackup)"; the first is chosen.
    QStringList nameFilters;
};

/// Asks the person for a file, without blocking the event loop, and hands on the answer: nothing for a cancel.
using FilePanel = std::function<void(QWidget* parent, const FilePanelRequest& request,
                                     std::function<void(std::optional<std::filesystem::path>)> chosen)>;

/// The save and open panels of the settings window. Tests put their own answers in their place.
struct SettingsFilePanels {
    FilePanel save;
    FilePanel open;

    /// Qt's file dialogs, modal to their window.
    static SettingsFilePanels dialogs();
};

}  // namespace quellio
