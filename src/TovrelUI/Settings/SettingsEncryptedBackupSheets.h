#pragma once

#include <functional>

#include <QDialog>

#include "TovrelCore/Base/Signal.h"

namespace quellio {

class Label;
class ProgressIndicator;
class PushButton;
class SettingsBackupCoordinator;
class TextField;

/// A sheet over the settings window, in the appearance of the moment.
class SettingsSheet : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// Asks twice for the passphrase of a new encrypted backup. What is typed lives in the coordinator; the sheet shows it,
/// its error and whether it may be saved. Closing it empties both fields. Main thread only.
class EncryptedExportSheet : public SettingsSheet {
public:
    EncryptedExportSheet(SettingsBackupCoordinator& backup, std::function<void()> onSave, QWidget* parent);

    TextField& passphraseField() const { return *passphrase_; }
    TextField& confirmationField() const { return *confirmation_; }
    PushButton& saveButton() const { return *save_; }
    /// Empty when no error shows.
    QString errorLine() const;

    void reject() override;

private:
    void refresh();

    SettingsBackupCoordinator& backup_;
    TextField* passphrase_;
    TextField* confirmation_;
    QWidget* error_;
    Label* errorText_;
    PushButton* save_;
    Subscription observer_;
};

/// Asks for the passphrase of an encrypted backup before it replaces the history. It cannot be closed while the backup
/// is being opened, and stays through a failed try with the error. Main thread only.
class EncryptedImportSheet : public SettingsSheet {
public:
    EncryptedImportSheet(SettingsBackupCoordinator& backup, std::function<void()> onImport, QWidget* parent);

    TextField& passphraseField() const { return *passphrase_; }
    PushButton& importButton() const { return *import_; }
    PushButton& cancelButton() const { return *cancel_; }
    QString errorLine() const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    SettingsBackupCoordinator& backup_;
    Label* explanation_;
    TextField* passphrase_;
    QWidget* error_;
    Label* errorText_;
    ProgressIndicator* progress_;
    PushButton* cancel_;
    PushButton* import_;
    Subscription observer_;
};

}  // namespace quellio
