/*
 * Two window-modal sheets ask for the passphrase of an encrypted backup, one to write it and one
 * to open it. An edit goes from the field to the coordinator, and refresh() reads the state back
 * from there to set texts, errors and buttons, so the coordinator's copy is the one that counts.
 * The main button of each sheet merely runs the callback given to the constructor. Cancelling
 * empties the fields and tells the coordinator, if it still holds the request; the import sheet
 * also closes by itself once nothing is pending.
 */
#include "TovrelUI/Settings/SettingsEncryptedBackupSheets.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QPainter>

#include "TovrelCore/Backup/EncryptedBackupPassphraseValidator.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/ProgressIndicator.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/Surface.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Settings/SettingsBackupCoordinator.h"
#include "TovrelUI/Settings/SettingsForm.h"

namespace quellio {
namespace {

constexpr int kSheetWidth = 400;
constexpr int kSheetPadding = 20;
constexpr int kSheetSpacing = 14;
constexpr qreal kSymbolSize = 12;

// Blocks the parent window but not unrelated ones. The sheet deletes itself when it closes, so a
// pointer kept elsewhere must not outlive that.
void prepareSheet(QDialog& sheet, const QString& title) {
    sheet.setWindowTitle(title);
    sheet.setWindowRole("sheet");
    sheet.setAccessibleName(title);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setAttribute(Qt::WA_DeleteOnClose);
}

QWidget* heading(const char* symbol, const QString& title) {
    return grouped(row(6, {new SymbolView({symbol, 14, FontWeight::semibold}),
                           new Label(title, {.font = TextStyle::kHeadline}), Spacer()}));
}

/// A caption over a field whose characters are hidden.
QBoxLayout* captionedSecureField(const QString& caption, TextField* field) {
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(caption);
    auto* label = new Label(
        caption, {.font = TextStyle::kCaption.withWeight(FontWeight::medium), .color = SystemColors::secondaryLabel});
    label->setBuddy(field);
    return column(4, {label, field});
}

// Gives back two things: the returned row, to show or hide with its sign, and through `text` the
// label inside it, to write the message to.
QWidget* errorRow(Label*& text) {
    text = Label::paragraph({}, TextStyle::kCaption, SystemColors::red);
    return grouped(
        row(6, {{new SymbolView({"exclamationmark.circle.fill", kSymbolSize}, SystemColors::red), Qt::AlignTop},
                stretched(text)}));
}

/// A window does not ask its layout for the height that its wrapped lines need, so the sheet does.
void fitHeight(QDialog& sheet) {
    // The fixed size has to be set anew whenever the contents change, as when an error row appears
    // or a text wraps onto another line. Both refresh() methods therefore end with this call.
    sheet.setFixedSize(kSheetWidth,
                       sheet.hasHeightForWidth() ? sheet.heightForWidth(kSheetWidth) : sheet.sizeHint().height());
}

void showText(TextField& field, const std::string& text) {
    const QString shown = toQt(text);
    // setText() moves the cursor to the end and drops the selection. When an edit comes back from
    // the coordinator unchanged, skipping it lets the person go on typing in the middle of the
    // text.
    if (field.text() != shown) field.setText(shown);
}

}  // namespace

void SettingsSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), SystemColors::windowBackground());
}

EncryptedExportSheet::EncryptedExportSheet(SettingsBackupCoordinator& backup, std::function<void()> onSave,
                                           QWidget* parent)
    : SettingsSheet(parent), backup_(backup) {
    prepareSheet(*this, settingsText("Export Encrypted Backup"));
    auto* warning = new Surface(
        {.fill = washOf(SystemColors::orange, 0.12, 0.12), .cornerRadius = 8},
        padded(10, row(8, {{new SymbolView({"exclamationmark.triangle.fill", kSymbolSize}, SystemColors::orange),
                            Qt::AlignTop},
                           stretched(Label::paragraph(settingsText("A lost passphrase cannot be recovered."),
                                                      TextStyle::kCaption.withWeight(FontWeight::medium)))})));
    passphrase_ = new TextField(settingsText("Enter a strong passphrase"));
    confirmation_ = new TextField(settingsText("Re-enter passphrase"));
    passphrase_->onEdit = [this](const QString& text) { backup_.setExportPassphrase(fromQt(text)); };
    confirmation_->onEdit = [this](const QString& text) { backup_.setExportConfirmPassphrase(fromQt(text)); };
    error_ = errorRow(errorText_);
    auto* cancel = new PushButton(settingsText("Cancel"), {.key = ButtonKey::escape}, [this] { reject(); });
    // Saving does not close the sheet here; what follows the click is up to `onSave`.
    save_ = new PushButton(settingsText("Save Encrypted Backup…"),
                           {.look = ButtonLook::prominent, .key = ButtonKey::returnKey}, std::move(onSave));
    setLayout(padded(
        kSheetPadding,
        column(kSheetSpacing, {heading("lock.shield", settingsText("Export Encrypted Backup")), warning,
                               column(10, {captionedSecureField(settingsText("Passphrase"), passphrase_),
                                           captionedSecureField(settingsText("Confirm passphrase"), confirmation_)}),
                               error_, row(8, {Spacer(), cancel, save_})})));
    // refresh() touches the fields, the error row and the save button, so the observer starts
    // after they are built. The first refresh also gives the sheet its size.
    observer_ = backup_.observe([this] { refresh(); });
    refresh();
    passphrase_->setFocus();
}

QString EncryptedExportSheet::errorLine() const {
    return error_->isHidden() ? QString() : errorText_->text();
}

// Cancel, Escape and the window's close button all lead here, the last through QDialog's own close
// handling. The coordinator is told only if it still wants the sheet shown, so a request that it
// has already ended is not dismissed twice.
void EncryptedExportSheet::reject() {
    passphrase_->clear();
    confirmation_->clear();
    if (backup_.showEncryptedExportSheet()) backup_.dismissEncryptedExport();
    QDialog::reject();
}

void EncryptedExportSheet::refresh() {
    showText(*passphrase_, backup_.exportPassphrase());
    showText(*confirmation_, backup_.exportConfirmPassphrase());
    // Checks the coordinator's two texts, not the fields, so the verdict concerns the same
    // passphrase that the coordinator holds.
    const auto validation = EncryptedBackupPassphraseValidator::validateExport(backup_.exportPassphrase(),
                                                                               backup_.exportConfirmPassphrase());
    // An error from the coordinator goes before the validator's message, and the row shows one of
    // them at a time.
    const std::optional<std::string> message =
        backup_.encryptedExportError() ? backup_.encryptedExportError() : validation.message;
    error_->setVisible(message.has_value());
    if (message) errorText_->setText(toQt(*message));
    // The coordinator's error plays no part here: after a failed export, a valid pair of
    // passphrases can be saved again as soon as the work has ended.
    save_->setEnabled(validation.isValid && !backup_.isBusyWithBackup());
    fitHeight(*this);
}

EncryptedImportSheet::EncryptedImportSheet(SettingsBackupCoordinator& backup, std::function<void()> onImport,
                                           QWidget* parent)
    : SettingsSheet(parent), backup_(backup) {
    prepareSheet(*this, settingsText("Unlock Encrypted Backup"));
    explanation_ = Label::paragraph({}, TextStyle::kCaption, SystemColors::secondaryLabel);
    passphrase_ = new TextField(settingsText("Enter backup passphrase"));
    passphrase_->onEdit = [this](const QString& text) { backup_.setImportPassphrase(fromQt(text)); };
    error_ = errorRow(errorText_);
    progress_ = new ProgressIndicator(14);
    cancel_ = new PushButton(settingsText("Cancel"), {.key = ButtonKey::escape}, [this] { reject(); });
    import_ = new PushButton(settingsText("Decrypt & Import"),
                             {.look = ButtonLook::prominent, .key = ButtonKey::returnKey}, std::move(onImport));
    setLayout(padded(kSheetPadding,
                     column(kSheetSpacing, {heading("lock.open", settingsText("Unlock Encrypted Backup")), explanation_,
                                            captionedSecureField(settingsText("Backup passphrase"), passphrase_),
                                            error_, row(8, {progress_, Spacer(), cancel_, import_})})));
    // As in the export sheet, the widgets must exist before the first refresh. If nothing is
    // pending by then, that refresh returns early and leaves the sheet unsized.
    observer_ = backup_.observe([this] { refresh(); });
    refresh();
    passphrase_->setFocus();
}

QString EncryptedImportSheet::errorLine() const {
    return error_->isHidden() ? QString() : errorText_->text();
}

void EncryptedImportSheet::reject() {
    // Returns before anything is touched, so the passphrase and the pending import survive an
    // Escape pressed while the backup is being opened.
    if (backup_.isBusyWithBackup()) return;
    passphrase_->clear();
    if (backup_.pendingEncryptedImport()) backup_.dismissEncryptedImport();
    QDialog::reject();
}

void EncryptedImportSheet::closeEvent(QCloseEvent* event) {
    // The same condition as in reject(), applied before QDialog handles the event, so the window's
    // close button is refused too.
    if (backup_.isBusyWithBackup()) return event->ignore();
    QDialog::closeEvent(event);
}

void EncryptedImportSheet::refresh() {
    const auto& pending = backup_.pendingEncryptedImport();
    if (!pending) {
        // Imported, or dismissed elsewhere.
        passphrase_->clear();
        // The constructor runs this before the sheet is on screen, when there is nothing to close.
        // accept() is used because reject() would refuse while the coordinator is busy.
        if (isVisible()) QDialog::accept();
        return;
    }
    // The file name alone, without its folders: "/backups/may.quelliobackup" reads
    // "may.quelliobackup".
    const QString name = toQt(pending->file().filename().string());
    explanation_->setText(settingsText("Enter the passphrase for ") + name +
                          settingsText(". Importing replaces your current local history and pinboards (undoable with "
                                       "⌘Z)."));
    showText(*passphrase_, backup_.importPassphrase());
    const bool isBusy = backup_.isBusyWithBackup();
    progress_->setVisible(isBusy);
    // Read-only rather than disabled, so that the field keeps the keyboard for the next try.
    passphrase_->setReadOnly(isBusy);
    cancel_->setEnabled(!isBusy);
    // Any text that is not empty may be tried. The rules for a new passphrase are not applied to
    // an existing backup.
    import_->setEnabled(!isBusy && !backup_.importPassphrase().empty());
    error_->setVisible(backup_.encryptedImportError().has_value());
    // After a failed try the pending import is still there, so the sheet stays open with this
    // message. Once the error is gone the row is hidden, though its label keeps the old words.
    if (const auto& error = backup_.encryptedImportError()) errorText_->setText(toQt(*error));
    fitHeight(*this);
}

}  // namespace quellio
