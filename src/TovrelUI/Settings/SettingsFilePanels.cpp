#include "TovrelUI/Settings/SettingsFilePanels.h"

#include <QDir>
#include <QFileDialog>

#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

FilePanel dialogPanel(QFileDialog::AcceptMode mode) {
    return
        [mode](QWidget* parent, const FilePanelRequest& request, std::function<void(std::optional<fs::path>)> chosen) {
            // The ellipsis of the button that opened it says a window follows; the window's own title has none.
            QString title = request.title;
            if (title.endsWith(QStringLiteral("…"))) title.chop(1);
            auto* dialog = new QFileDialog(parent, title);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setAcceptMode(mode);
            dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            dialog->setNameFilters(request.nameFilters);
            dialog->setDirectory(QDir::homePath());
            if (!request.proposedName.isEmpty()) dialog->selectFile(request.proposedName);
            dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
            QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
                const QStringList files = dialog->selectedFiles();
                if (result == QDialog::Accepted && !files.isEmpty()) return chosen(fs::path(fromQt(files.front())));
                chosen(std::nullopt);
            });
            dialog->open();
        };
}

}  // namespace

SettingsFilePanels SettingsFilePanels::dialogs() {
    return {.save = dialogPanel(QFileDialog::AcceptSave), .open = dialogPanel(QFileDialog::AcceptOpen)};
}

}  // namespace quellio
