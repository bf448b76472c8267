#include "TovrelUI/Settings/SettingsFilePanels.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

#include "TovrelPlatform/Files/FileChooser.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

/// In points: room beside the places for a long name and, whole, its size, kind and date.
constexpr QSize kDialogSize(880, 520);

/// Qt's own dialog cuts its columns to a width it fixed before it knew the type: each column but the name's takes the
/// width of what it shows, the name takes the rest, and the dialog is wide enough for them on its screen.
void fitColumns(QFileDialog& dialog, QWidget* parent) {
    QRect room = parent && parent->screen() ? parent->screen()->availableGeometry() : QRect();
    QSize size = kDialogSize;
    if (room.isValid()) size = size.boundedTo(room.size() * 9 / 10);
    dialog.resize(size);
    for (QTreeView* details : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
}

/// "Backups (*.json *.quelliobackup)" as a name and its patterns.
std::pair<std::string, std::vector<std::string>> filterOf(const QString& nameFilter) {
    const qsizetype open = nameFilter.lastIndexOf('(');
    if (open < 0 || !nameFilter.endsWith(')')) return {fromQt(nameFilter), {fromQt(nameFilter)}};
    std::vector<std::string> patterns;
    const QString inside = nameFilter.mid(open + 1, nameFilter.size() - open - 2);
    for (const QString& pattern : inside.split(' ', Qt::SkipEmptyParts)) patterns.push_back(fromQt(pattern));
    return {fromQt(nameFilter.left(open).trimmed()), patterns};
}

void askWithDialog(QFileDialog::AcceptMode mode, QWidget* parent, const FilePanelRequest& request, const QString& title,
                   std::function<void(std::optional<fs::path>)> chosen) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilters(request.nameFilters);
    dialog->setDirectory(QDir::homePath());
    if (!request.proposedName.isEmpty()) dialog->selectFile(request.proposedName);
    fitColumns(*dialog, parent);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty()) return chosen(fs::path(fromQt(files.front())));
        chosen(std::nullopt);
    });
    dialog->open();
}

FilePanel dialogPanel(QFileDialog::AcceptMode mode) {
    return
        [mode](QWidget* parent, const FilePanelRequest& request, std::function<void(std::optional<fs::path>)> chosen) {
            // The ellipsis of the button that opened it says a window follows; the window's own title has none.
            QString title = request.title;
            if (title.endsWith(QStringLiteral("…"))) title.chop(1);
            // The desktop's own chooser where it has one, which looks and behaves as every other program's does here.
            fileChooser::Request asked{.title = fromQt(title),
                                       .isSave = mode == QFileDialog::AcceptSave,
                                       .proposedName = fromQt(request.proposedName),
                                       .folder = fromQt(QDir::homePath())};
            for (const QString& filter : request.nameFilters) asked.filters.push_back(filterOf(filter));
            if (parent && parent->window()->windowHandle()) {
                asked.parentWindow = static_cast<std::uint32_t>(parent->window()->winId());
            }
            QPointer<QWidget> guardedParent(parent);
            auto shared = std::make_shared<std::function<void(std::optional<fs::path>)>>(std::move(chosen));
            fileChooser::choose(
                asked, [shared](std::optional<fs::path> file) { (*shared)(std::move(file)); },
                [mode, guardedParent, request, title, shared] {
                    askWithDialog(mode, guardedParent, request, title,
                                  [shared](std::optional<fs::path> file) { (*shared)(std::move(file)); });
                });
        };
}

}  // namespace

SettingsFilePanels SettingsFilePanels::dialogs() {
    return {.save = dialogPanel(QFileDialog::AcceptSave), .open = dialogPanel(QFileDialog::AcceptOpen)};
}

}  // namespace quellio
