/*
 * Drives a real settings view, opened on its backup tab, through export and import, and reads the
 * outcome from the status, the sheets and the clip history. The fixture answers file panels from
 * nextFile, so a test sets that field before it starts an action that asks for a file. Files from
 * outside come in another way, as a pending request in the window state. The coordinator goes on
 * working after a click or call returns, so tests check the busy state at once and wait before
 * they check a result.
 */
#include <gmock/gmock.h>

#include <QTest>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelCore/Backup/EncryptedBackupPassphraseValidator.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Backup/BackupFileService.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Settings/SettingsBackupCoordinator.h"
#include "TovrelUI/Settings/SettingsBackupTab.h"
#include "TovrelUI/Settings/SettingsEncryptedBackupSheets.h"
#include "TovrelUI/Settings/SettingsView.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::StartsWith;

// The import sheet must show this text whole. It covers a wrong passphrase and a damaged file
// alike, so a match does not tell which of the two happened.
constexpr std::string_view kWrongPassphrase =
    "Incorrect passphrase or tampered encrypted backup file. A file that was cut short or damaged gives the same "
    "answer.";

class BackupTab : public testing::Test, public ModelFixture {
protected:
    // The tab is selected before the view is shown and events are drained, because tab() needs the
    // backup tab to be the current one.
    BackupTab() {
        state.setSelectedTab(SettingsTab::backup);
        view.show();
        drainEvents();
    }

    SettingsFilePanels panels() {
        // The answer comes before the panel call returns, with no dialog and no event loop in
        // between. The same function serves save and open, so requests holds both kinds in the
        // order they were asked.
        const FilePanel answer = [this](QWidget*, const FilePanelRequest& request, auto chosen) {
            requests.push_back(request);
            // Taking the value out makes each file good for one panel. A further panel without a
            // new nextFile gets nullopt, which stands for a cancel.
            std::optional<fs::path> file = std::exchange(nextFile, std::nullopt);
            chosen(file);
        };
        return {.save = answer, .open = answer};
    }
    SettingsBackupCoordinator& backup() { return view.backup(); }
    // A cast to a reference throws std::bad_cast when another tab is current, so a wrong tab fails
    // the test instead of giving a null pointer.
    SettingsBackupTab& tab() { return dynamic_cast<SettingsBackupTab&>(*view.currentTab()); }
    // The random id makes each request a new one, even for a file handed over before. Draining
    // events lets the view act on it before the caller looks.
    void handOver(const fs::path& file) {
        state.setPendingExternalBackupRequest(ExternalBackupOpenRequest{.id = Uuid::random(), .file = file});
        drainEvents();
    }
    // No status reads as an empty string, so a test that starts fresh can wait for the first text
    // to appear.
    std::string status() { return backup().backupStatus().value_or(""); }

    std::vector<FilePanelRequest> requests;
    std::optional<fs::path> nextFile;
    SettingsWindowState state;
    // Declared last, so it is built after the state it uses and destroyed before requests and
    // nextFile, which the panel function reaches through this.
    SettingsView view{model(), state, {.filePanels = panels()}};
};

TEST_F(BackupTab, TheDatabasePathTakesTheRoomOfItsRow) {
    const QString path = QString::fromStdString(model().store().databaseURL().string());
    const Label* name = nullptr;
    const Label* shown = nullptr;
    // The path label is found by its tooltip, since its visible text may be shortened.
    for (const Label* each : tab().findChildren<Label*>()) {
        if (each->text() == "Database") name = each;
        if (each->toolTip().contains(path)) shown = each;
    }
    ASSERT_TRUE(name && shown);
    // A long path is cut in the middle; it must not be cut while half of the row stands empty beside it.
    const int gap = shown->mapTo(&tab(), QPoint()).x() - name->mapTo(&tab(), QPoint(name->width(), 0)).x();
    // Both edges are mapped into the tab's coordinates. A name that ends at x = 100 and a path
    // that starts at x = 106 give a gap of 6, which passes.
    EXPECT_LE(gap, 8);
}

TEST(EncryptedBackupPassphrases, MustBeTypedTwiceTheSameAsTheEnvelopeSeesThem) {
    using EncryptedBackupPassphraseValidator::validateExport;
    // Two empty fields must equal a default-constructed result in full, not just in one member.
    EXPECT_EQ(validateExport("", ""), (EncryptedBackupPassphraseValidator::ValidationResult{}));
    EXPECT_FALSE(validateExport("a", "").isValid);
    EXPECT_EQ(validateExport("a", "b").message, "Passphrases do not match.");
    EXPECT_TRUE(validateExport("x", "x").isValid);
    // The first word has é as one code point, the second has e followed by a combining accent.
    // Their bytes differ, so a plain byte comparison would call this a mismatch.
    EXPECT_TRUE(validateExport("caf\u00e9", "cafe\u0301").isValid);
}

TEST_F(BackupTab, AnEncryptedBackupHandedOverIsRefusedWithAWrongPassphraseAndRestoredWithTheRightOne) {
    capture("kept in the backup");
    tab().exportEncryptedButton().click();
    drainEvents();
    ASSERT_NE(view.exportSheet(), nullptr);
    EncryptedExportSheet& sheet = *view.exportSheet();
    QTest::keyClicks(&sheet.passphraseField(), "correct horse");
    // One letter short, so the mismatch shows while typing. The single "e" typed below completes
    // the phrase and must clear the error.
    QTest::keyClicks(&sheet.confirmationField(), "correct hors");
    EXPECT_EQ(sheet.errorLine(), "Passphrases do not match.");
    EXPECT_FALSE(sheet.saveButton().isEnabled());
    QTest::keyClicks(&sheet.confirmationField(), "e");
    EXPECT_EQ(sheet.errorLine(), "");

    // A cancelled save panel keeps the sheet as it was.
    sheet.saveButton().click();
    // nextFile is still empty here, so the panel answered with nothing and the passphrase must
    // remain for another try.
    EXPECT_EQ(backup().exportPassphrase(), "correct horse");
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].proposedName, "Quellio-Backup.quelliobackup");

    const fs::path file = folder / "Backup.quelliobackup";
    nextFile = file;
    sheet.saveButton().click();
    // These checks belong before the wait, since the text, the progress and the disabled button
    // last only while the export runs.
    EXPECT_EQ(status(), "Encrypting backup…");
    EXPECT_TRUE(backup().isBusyWithBackup());
    // Once a file is chosen and the export has started, the coordinator no longer holds the
    // passphrase, unlike after the cancel above.
    EXPECT_TRUE(backup().exportPassphrase().empty());
    EXPECT_TRUE(tab().showsProgress());
    EXPECT_FALSE(tab().importButton().isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !backup().isBusyWithBackup(); }));
    EXPECT_EQ(status(), "Exported encrypted backup to Backup.quelliobackup");
    EXPECT_EQ(view.exportSheet(), nullptr);

    // The clip is deleted so that its return at the end can only come from the file.
    model().deleteItems({model().items()->front()->id});
    handOver(file);
    ASSERT_NE(view.importSheet(), nullptr);
    EncryptedImportSheet& unlock = *view.importSheet();
    EXPECT_FALSE(unlock.importButton().isEnabled());
    QTest::keyClicks(&unlock.passphraseField(), "wrong");
    unlock.importButton().click();
    EXPECT_FALSE(unlock.cancelButton().isEnabled());
    // Neither Escape nor a close may take the sheet away while the import runs. The pointer
    // comparison after the wait shows that the same sheet is still there.
    QTest::keyClick(&unlock, Qt::Key_Escape);
    unlock.close();
    ASSERT_TRUE(waitUntil([&] { return !backup().isBusyWithBackup(); }));
    EXPECT_EQ(view.importSheet(), &unlock);
    EXPECT_EQ(unlock.errorLine(), toQt(kWrongPassphrase));
    // keyClicks adds to what a field holds, so a leftover would turn the next attempt into
    // "wrongcorrect horse".
    EXPECT_TRUE(unlock.passphraseField().text().isEmpty());
    // A refused passphrase is told in the sheet alone, and the status keeps the text of the
    // earlier export.
    EXPECT_EQ(status(), "Exported encrypted backup to Backup.quelliobackup");
    EXPECT_TRUE(visibleTexts().empty());

    QTest::keyClicks(&unlock.passphraseField(), "correct horse");
    unlock.importButton().click();
    ASSERT_TRUE(waitUntil([&] { return !backup().isBusyWithBackup(); }));
    drainEvents();
    EXPECT_EQ(status(), "Imported encrypted backup from Backup.quelliobackup");
    EXPECT_THAT(visibleTexts(), ElementsAre("kept in the backup"));
    EXPECT_EQ(view.importSheet(), nullptr);
    // The request must be gone after the import, or the state would still name a file that has
    // been dealt with.
    EXPECT_EQ(state.pendingExternalBackupRequest(), std::nullopt);
}

TEST_F(BackupTab, AFailedExportReadsAsAFailure) {
    capture("plain");
    // A folder of the same name stands where the file would go.
    fs::create_directory(folder / "Backup.json");
    nextFile = folder / "Backup.json";
    backup().exportPlaintextBackup(model().store());
    // A plaintext export sets no status while it runs, so the first text to appear is its result.
    ASSERT_TRUE(waitUntil([&] { return !status().empty(); })) << "written on a worker";
    EXPECT_EQ(status(),
              "Export failed: The location is not accessible, or is a link or a folder instead of a file. File: " +
                  (folder / "Backup.json").string());
    EXPECT_TRUE(tab().showsStatusAsFailure());
}

TEST_F(BackupTab, EveryFailureNamesItsFileInOneLineAndIsLogged) {
    capture("plain");
    // The name holds a real line break. The message must show it as a backslash and an n, which is
    // what escaped spells out, to stay on one line.
    const fs::path named = folder / "line\nbreak.json";
    writeFile(named, "{\"items\": [");
    const fs::path nowhere = folder / "missing" / "Backup.json";
    const std::string escaped = (folder / "line\\nbreak.json").string();
    // Each case gives the file the panel will answer with, the action that asks for it, and the
    // exact text expected both in the status and in the log.
    const struct {
        fs::path file;
        std::function<void()> act;
        std::string told;
    } cases[] = {
        {named, [&] { backup().importBackup(model().store()); },
         "Import failed: The file is not a Quellio backup: it is not encrypted, and it is not complete JSON. File: " +
             escaped},
        {nowhere, [&] { backup().exportPlaintextBackup(model().store()); },
         "Export failed: The folder does not exist. File: " + nowhere.string()},
    };
    for (const auto& each : cases) {
        nextFile = each.file;
        // The count before the action proves that the entry checked afterwards is a new one.
        const std::size_t logged = LogStore::shared().entries().size();
        // The second case starts with the first one's failure still showing, so waiting for a
        // non-empty status would end too early. The wait looks for a change instead, which needs
        // neighbouring cases to expect different texts.
        const std::string before = status();
        each.act();
        ASSERT_TRUE(waitUntil([&] { return !backup().isBusyWithBackup() && status() != before; }));
        EXPECT_EQ(status(), each.told);
        EXPECT_TRUE(tab().showsStatusAsFailure());
        const std::vector<LogEntry> entries = LogStore::shared().entries();
        ASSERT_GT(entries.size(), logged);
        // The failure must be the last entry, so nothing may be logged after it.
        EXPECT_EQ(entries.back().message, each.told) << "the log holds the same line, escaped as on screen";
    }
}

TEST_F(BackupTab, FilesHandedOverThatAreNoEncryptedBackupsAreRefusedInPlainWords) {
    capture("plain");
    const fs::path json = folder / "Backup.json";
    nextFile = json;
    backup().exportPlaintextBackup(model().store());
    ASSERT_TRUE(waitUntil([&] { return !status().empty(); })) << "written on a worker";
    EXPECT_EQ(status(), "Exported JSON backup to Backup.json");
    EXPECT_FALSE(tab().showsStatusAsFailure());

    // The content is a good JSON backup, and the file name alone gets it refused.
    handOver(json);
    EXPECT_EQ(status(), "Import failed: Backup.json is not a .quelliobackup file.");
    EXPECT_TRUE(tab().showsStatusAsFailure()) << "an error looks like one";
    // The ending in capitals passes the name check, so this copy is refused for its content, with
    // a different message.
    const fs::path renamed = folder / "Renamed.QUELLIOBACKUP";
    fs::copy_file(json, renamed);
    handOver(renamed);
    EXPECT_EQ(status(), "Import failed: Renamed.QUELLIOBACKUP is not a valid encrypted Quellio backup.");
    handOver(folder / "Missing.quelliobackup");
    EXPECT_THAT(status(), StartsWith("Import failed: "));
    // None of the three refusals may have opened the passphrase sheet.
    EXPECT_EQ(view.importSheet(), nullptr);

    // The same file through the import button is a plaintext backup, which asks before it replaces the history.
    nextFile = renamed;
    tab().importButton().click();
    ASSERT_TRUE(waitUntil([&] { return view.replaceConfirmation() != nullptr; }));
    // The backup that was read is held as pending until the question is answered, and Escape must
    // drop it.
    EXPECT_TRUE(backup().pendingPlaintextImport().has_value());
    QTest::keyClick(view.replaceConfirmation(), Qt::Key_Escape);
    drainEvents();
    EXPECT_FALSE(backup().pendingPlaintextImport().has_value());
}

TEST_F(BackupTab, AJsonBackupIsReadWithItsProgressShownAndReplacesTheHistoryAfterTheConfirmation) {
    capture("from the backup");
    const fs::path json = folder / "Backup.json";
    // Written by the service directly, so the coordinator's status stays unset. The second clip is
    // captured afterwards and is not in the file.
    BackupFileService::exportPlaintextBackup(model().store(), json);
    capture("made later");
    std::vector<double> fractions;
    // Notices without a reading progress are skipped. fractions is declared first, so it outlives
    // the subscription that writes to it.
    const Subscription watching = backup().observe([&] {
        if (const auto& reading = backup().readingProgress()) fractions.push_back(*reading);
    });

    nextFile = json;
    tab().importButton().click();
    EXPECT_TRUE(backup().isBusyWithBackup());
    EXPECT_FALSE(tab().importButton().isEnabled());
    EXPECT_EQ(tab().readingLine(), "Reading and checking the backup… 0%");
    ASSERT_TRUE(waitUntil([&] { return view.replaceConfirmation() != nullptr; }));
    // Progress may repeat a value but not fall: 0, 0.4, 0.4, 1 would pass.
    EXPECT_TRUE(std::ranges::is_sorted(fractions));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_EQ(tab().readingLine(), "");
    // It says what the file holds, and nothing has changed before the answer.
    QWidget* confirmation = view.replaceConfirmation();
    // The labels are joined so that one search covers the whole dialog. The expected text stops
    // before the export time, which changes with each run.
    QStringList texts;
    for (const Label* label : confirmation->findChildren<Label*>()) texts << label->text();
    EXPECT_THAT(texts.join("\n").toStdString(),
                testing::HasSubstr("Backup.json holds 1 item and 0 pinboards, exported "));
    EXPECT_THAT(visibleTexts(), ElementsAre("made later", "from the backup"));

    for (PushButton* button : confirmation->findChildren<PushButton*>()) {
        if (button->title() == "Import & Replace") button->click();
    }
    ASSERT_TRUE(waitUntil([&] { return status() == "Imported backup from Backup.json"; })) << status();
    EXPECT_THAT(visibleTexts(), ElementsAre("from the backup"));
    EXPECT_EQ(tab().storedClips(), "1 item and 0 pinboards stored on this computer");

    // The confirmation promised Ctrl+Z, and it works in this window; a text field keeps Ctrl+Z for itself.
    view.activateWindow();
    // Qt matches window shortcuts against the active window, so the key press waits until this one
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    drainEvents();
    // One undo must bring back the whole replaced history, in its old order.
    EXPECT_THAT(visibleTexts(), ElementsAre("made later", "from the backup"));
    EXPECT_EQ(tab().storedClips(), "2 items and 0 pinboards stored on this computer");
}

}  // namespace
}  // namespace quellio
