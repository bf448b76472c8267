/*
 * Builds the backup page of the settings window once, in the constructor, and afterwards rewrites
 * it through refresh(). The buttons hand their work to the coordinator, with the model's store as
 * an argument where a call needs it. Changes come back through two observers, one on the model and
 * one on the coordinator, and both run the same full refresh, so it does not matter which of the
 * two changed. The getters at the end read the widgets themselves and so report what the last
 * refresh put on the page.
 */
#include "TovrelUI/Settings/SettingsBackupTab.h"

#include <QBoxLayout>
#include <QMenu>

#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Controls/ProgressBar.h"
#include "TovrelUI/Kit/Controls/ProgressIndicator.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Settings/SettingsBackupCoordinator.h"

namespace quellio {
namespace {

constexpr qreal kFailureSignSize = 12;

}  // namespace

SettingsBackupTab::SettingsBackupTab(AppModel& model, SettingsBackupCoordinator& backup)
    : model_(model), backup_(backup) {
    SettingsSection& storage = addSection(settingsText("Local Storage"));
    const QString path = toQt(model_.store().databaseURL().string());
    auto* pathLabel = new Label(path, {.font = Font::monospaced(10.5),
                                       .color = SystemColors::secondaryLabel,
                                       .lineBreak = LineBreak::truncateMiddle});
    // With its width hint ignored, a long path cannot widen the form, which has no horizontal
    // scroll bar. The label takes the room left in the row and cuts the path in the middle; the
    // tooltip keeps the whole of it readable.
    pathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setPlainToolTip(*pathLabel, path);
    auto* reveal = new PushButton(settingsText("Reveal in Finder"), {.size = ControlSize::small},
                                  [this] { workspace::revealFile(model_.store().databaseURL()); });
    reveal->setAccessibleName(settingsText("Reveal database in Finder"));
    storage.addRow(row(8, {new Label(settingsText("Database")), stretched(pathLabel), {reveal, Qt::AlignVCenter}}));
    storedClips_ = new Label({}, {.font = TextStyle::kBody});
    storage.addLabelledRow(settingsText("Stored Clips"), storedClips_);

    SettingsSection& restore = addSection(settingsText("Backup & Restore"));
    exportEncrypted_ = new PushButton(TovrelL10n::settingsExportEncrypted(), {.look = ButtonLook::prominent},
                                      [this] { backup_.beginEncryptedExport(); });
    import_ = new PushButton(TovrelL10n::settingsImportBackup(), {}, [this] { backup_.importBackup(model_.store()); });
    more_ = new PushButton(TovrelL10n::settingsBackupMore(), {.opensMenu = true});
    more_->setAccessibleName(settingsText("More backup options"));
    // The button is the menu's parent and also the context of the connection below, so both end
    // with the button.
    auto* menu = new QMenu(more_);
    QObject::connect(menu->addAction(escapedMnemonics(TovrelL10n::settingsExportJSON())), &QAction::triggered, more_,
                     [this] { backup_.exportPlaintextBackup(model_.store()); });
    // Opens at the button's lower left corner. popup() returns at once, so the event loop is not
    // nested while the menu is open.
    more_->onClick = [this, menu] { menu->popup(more_->mapToGlobal(QPoint(0, more_->height()))); };
    progress_ = new ProgressIndicator(14);
    readingBar_ = new ProgressBar;
    readingLine_ = new Label({}, {.font = TextStyle::kCaption, .color = SystemColors::secondaryLabel});
    // The bar and its line share one container, so a single setVisible() shows or hides both.
    reading_ = grouped(column(6, {readingBar_, readingLine_}));
    status_ = Label::paragraph({}, TextStyle::kCaption, SystemColors::secondaryLabel);
    failureSign_ = new SymbolView({"exclamationmark.circle.fill", kFailureSignSize}, SystemColors::red);
    statusRow_ = grouped(row(6, {{failureSign_, Qt::AlignTop}, stretched(status_)}));
    restore.addRow(
        padded({0, 2, 0, 2},
               column(10, {Label::paragraph(settingsText("Encrypted backups lock your clips, Pinboards and "
                                                         "images with a passphrase only you know."),
                                            TextStyle::kCaption, SystemColors::secondaryLabel),
                           row(10, {exportEncrypted_, import_, more_, progress_, Spacer()}), reading_, statusRow_})));

    // Subscribe after the widgets exist, since refresh() dereferences them without a check. The
    // direct call below gives the page its first contents.
    modelObserver_ = model_.observe([this] { refresh(); });
    backupObserver_ = backup_.observe([this] { refresh(); });
    refresh();
}

void SettingsBackupTab::refresh() {
    storedClips_->setText(TovrelL10n::storedClipsSummary(static_cast<std::int64_t>(model_.items()->size()),
                                                         static_cast<std::int64_t>(model_.pinboards().size())));
    // An import's undo replaces the history too, and may have begun from the panel.
    const std::optional<double> replacing = model_.historyChangeProgress();
    // The optional counts as true when it holds a value, whatever that value is: a replacement at
    // 0.0 already makes the page busy.
    const bool isBusy = backup_.isBusyWithBackup() || replacing;
    for (PushButton* control : {exportEncrypted_, import_, more_}) control->setEnabled(!isBusy);
    progress_->setVisible(isBusy);
    // A running replacement takes precedence over the reading of a backup. With neither, the bar
    // is hidden, though the spinner may still turn for work that reports no fraction.
    const std::optional<double> progress = replacing ? replacing : backup_.readingProgress();
    reading_->setVisible(progress.has_value());
    if (progress) {
        readingBar_->setFraction(*progress);
        // The cast cuts off the decimals: 0.426 reads 42%, and 0.999 reads 99%, so 100% waits for
        // a full fraction.
        readingLine_->setText(settingsText(replacing ? "Replacing the history…" : "Reading and checking the backup…") +
                              QString(" %1%").arg(static_cast<int>(*progress * 100)));
    }
    // A failure reads as one: in red, after the warning sign, where a finished backup is a grey note.
    const bool isFailure = backup_.backupStatusIsFailure();
    statusRow_->setVisible(backup_.backupStatus().has_value());
    failureSign_->setVisible(isFailure);
    status_->setColor(isFailure ? SystemColors::red : SystemColors::secondaryLabel);
    // Without a status the old text stays in the label; hiding the row is what takes it away,
    // which is why status() asks the row first.
    if (const auto& status = backup_.backupStatus()) status_->setText(toQt(*status));
}

QString SettingsBackupTab::status() const {
    // isHidden() tells whether the row itself was hidden. isVisible() would also be false whenever
    // the tab is not on screen.
    return statusRow_->isHidden() ? QString() : status_->text();
}

bool SettingsBackupTab::showsStatusAsFailure() const {
    return !statusRow_->isHidden() && !failureSign_->isHidden();
}

QString SettingsBackupTab::storedClips() const {
    return storedClips_->text();
}

QString SettingsBackupTab::readingLine() const {
    return reading_->isHidden() ? QString() : readingLine_->text();
}

bool SettingsBackupTab::showsProgress() const {
    return !progress_->isHidden();
}

}  // namespace quellio
