/*
 * Follows backup files from single file operations up to a whole import into a running model. The
 * SecureFilesTest cases check which paths, names and file types the directory and backup services
 * accept, and what stays on disk after a failure. The BackupImportTest cases take a file through
 * inspection, staging on a worker and the replacement of the history, and also cover export.
 * Results of workers arrive through callbacks, so the tests wait for them before they judge.
 * Several tests hold the database's write lock on a second connection to stop a worker at a known
 * point.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <thread>

#include <QImage>

#include "Support/Core/FileSizeLimit.h"
#include "Support/Core/TemporaryFolder.h"
#include "Support/Core/Wait.h"
#include "Support/ModelFixture.h"
#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"
#include "TovrelCore/Backup/HistoryFixture.h"
#include "TovrelCore/Backup/TovrelSnapshot.h"
#include "TovrelCore/SQLite/Database.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelServices/Backup/BackupFileService.h"
#include "TovrelServices/Files/SecureDirectoryFS.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using Access = FileAccessError::Kind;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Gives the kind of the refusal, or nothing when the action went through. An exception of another
// type is not caught and fails the test.
std::optional<Access> refusalOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileAccessError& error) {
        return error.kind();
    }
    return std::nullopt;
}

// Returns 0 when nothing was thrown and -1 for a refusal that did not come from the system, so a
// comparison with an errno value rules out both.
int errnoOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileAccessError& error) {
        return error.kind() == Access::system ? error.errorNumber() : -1;
    }
    return 0;
}

// Uses lstat, so a link is judged itself and not its target. A missing file gives 0, which matches
// none of the modes expected here.
unsigned modeOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Hidden names and folders are included, which is how leftover temporary files come to light. The
// order is unspecified, so callers must not compare it as a sequence.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

class SecureFilesTest : public testing::Test {
protected:
    TemporaryFolder folder;
    // Initialised from folder, which therefore has to be declared before it.
    fs::path real = folder / "real";
    void SetUp() override {
        fs::create_directories(real / "inner");
        fs::create_directory_symlink(real, folder / "link");
    }
};

TEST_F(SecureFilesTest, OpensAFolderOnlyAlongAPathWithoutLinks) {
    const FileDescriptor opened = SecureDirectoryFS::openConfinedDirectory(real / "inner");
    struct stat byDescriptor {
    }, byPath{};
    // Equal inode numbers show that the descriptor refers to the very folder that the path names.
    ASSERT_EQ(::fstat(opened.get(), &byDescriptor), 0);
    ASSERT_EQ(::stat((real / "inner").c_str(), &byPath), 0);
    EXPECT_EQ(byDescriptor.st_ino, byPath.st_ino);
    EXPECT_TRUE(SecureDirectoryFS::openConfinedDirectory("/"));
    // Doubled and trailing slashes add no component and are accepted.
    EXPECT_TRUE(SecureDirectoryFS::openConfinedDirectory(real.native() + "//inner/"));

    for (const fs::path& path :
         {folder / "link" / "inner", folder / "link", real / ".." / "real", real / ".", fs::path("relative/path")}) {
        // Four of these paths lead to a folder that exists, yet a link at any place, a dot
        // component or a relative start is enough for a refusal. Leave to create the leaf does not
        // soften that.
        EXPECT_EQ(refusalOf([&] { SecureDirectoryFS::openConfinedDirectory(path, {.createLeafIfMissing = true}); }),
                  Access::fileWriteNoPermission)
            << path;
    }
    // Two levels are missing, and only the last may be created. The missing parent is reported,
    // and nothing is left half made.
    EXPECT_EQ(refusalOf([&] {
                  SecureDirectoryFS::openConfinedDirectory(real / "missing" / "leaf", {.createLeafIfMissing = true});
              }),
              Access::folderMissing)
        << "a missing folder is told as one";
    EXPECT_FALSE(fs::exists(real / "missing"));
}

TEST_F(SecureFilesTest, CreatesOnlyTheLeafAndTightensItOnlyWhenAskedTo) {
    SecureDirectoryFS::openConfinedDirectory(real / "made", {.createLeafIfMissing = true});
    EXPECT_EQ(modeOf(real / "made"), 0700u);
    fs::permissions(real / "inner", fs::perms(0755));
    // Without a mode, an existing folder keeps its permissions; the call further down that names
    // 0700 changes them.
    SecureDirectoryFS::openConfinedDirectory(real / "inner");
    EXPECT_EQ(modeOf(real / "inner"), 0755u);
    SecureDirectoryFS::openConfinedDirectory(real / "inner", {.mode = 0700});
    EXPECT_EQ(modeOf(real / "inner"), 0700u);
}

TEST_F(SecureFilesTest, WritesPrivateFilesExclusivelyOrInOneStep) {
    // With a mask of 0 the system strips no permission bits, so the 0600 found below must come
    // from the code itself. The mask applies to the whole process and is put back at the end.
    const mode_t savedMask = ::umask(0);
    const FileDescriptor directory = SecureDirectoryFS::openConfinedDirectory(real);
    writeFile(real / "taken", "old");
    fs::create_symlink(real / "taken", real / "pointer");
    // A file, a link and a folder each count as taken. The link points at "taken", so finding
    // "old" there afterwards also shows that nothing was written through it.
    for (const char* name : {"taken", "pointer", "inner"}) {
        EXPECT_EQ(errnoOf([&] { SecureDirectoryFS::writeExclusivePrivateFile("new", directory, name); }), EEXIST)
            << name;
    }
    EXPECT_EQ(readFile(real / "taken"), "old");

    SecureDirectoryFS::writeAtomicPrivateFile("replaced", directory, "taken", "quellio-backup");
    EXPECT_EQ(readFile(real / "taken"), "replaced");
    EXPECT_EQ(modeOf(real / "taken"), 0600u) << "whatever the umask";
    // Replacing in one step works on a regular file, but a link or a folder in its place is
    // refused, not replaced.
    for (const char* name : {"pointer", "inner"}) {
        EXPECT_EQ(refusalOf([&] { SecureDirectoryFS::writeAtomicPrivateFile("x", directory, name, "quellio-backup"); }),
                  Access::fileWriteNoPermission);
    }
    // A name has to be exactly one real component, or it could point to another folder.
    for (const char* name : {"", ".", "..", "a/b"}) {
        EXPECT_EQ(refusalOf([&] { SecureDirectoryFS::writeAtomicPrivateFile("x", directory, name, "quellio-backup"); }),
                  Access::fileWriteNoPermission);
    }
    ::umask(savedMask);
    EXPECT_TRUE(fs::is_symlink(real / "pointer"));
    EXPECT_THAT(namesIn(real), UnorderedElementsAre("taken", "pointer", "inner")) << "no temporary file stays";
}

TEST_F(SecureFilesTest, ReadsAndListsOnlyRegularFilesWithoutWaitingOnAPipe) {
    const FileDescriptor directory = SecureDirectoryFS::openConfinedDirectory(real);
    writeFile(real / "ten", "0123456789");
    writeFile(real / "eleven", "0123456789A");
    writeFile(real / ".hidden", "h");
    fs::create_symlink(real / "ten", real / "pointer");
    // Opening a pipe to read normally blocks until a writer comes. None ever does here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((real / "pipe").c_str(), 0600), 0);

    EXPECT_EQ(SecureDirectoryFS::readRegularFile(directory, "ten", 10), "0123456789");
    // The limit is inclusive: 10 bytes pass with a limit of 10, while 11 bytes give nothing at
    // all, not the first 10.
    EXPECT_EQ(SecureDirectoryFS::readRegularFile(directory, "eleven", 10), std::nullopt);
    EXPECT_EQ(SecureDirectoryFS::readRegularFile(directory, "pointer"), std::nullopt);
    EXPECT_EQ(SecureDirectoryFS::readRegularFile(directory, "pipe"), std::nullopt);
    // Left out are the hidden file, the link, the pipe and the folder "inner".
    EXPECT_THAT(SecureDirectoryFS::listRegularFileNames(directory), UnorderedElementsAre("ten", "eleven"));

    // Only a whole name of one or two dots is refused, so "..a" passes. A hidden name is
    // acceptable here even though the listing leaves such files out.
    for (const auto& [name, safe] : {std::pair{"", false},
                                     {".", false},
                                     {"..", false},
                                     {"a/b", false},
                                     {"..a", true},
                                     {" ", true},
                                     {".hidden", true}}) {
        EXPECT_EQ(SecureDirectoryFS::isSafeFileName(name), safe) << name;
    }
    // The length is given because the literal would otherwise end at the null. A system call would
    // see only "a" and reach a different file.
    EXPECT_FALSE(SecureDirectoryFS::isSafeFileName(std::string_view("a\0b", 3)));
}

TEST_F(SecureFilesTest, AFullDiskLeavesTheOldBackupAndReportsTheFailure) {
    const Bytes good(100 * 1024, 'g');
    BackupFileService::writePrivateBackup(good, real / "Quellio-Backup.json");
    {
        // The limit stands in for a full disk: the 100 KiB backup is written before it applies,
        // and 300 KiB cannot fit below 200 KiB. It ends with this block, before the folder is
        // examined.
        const FileSizeLimit fullDisk(200 * 1024);
        EXPECT_EQ(errnoOf([&] {
                      BackupFileService::writePrivateBackup(Bytes(300 * 1024, 'n'), real / "Quellio-Backup.json");
                  }),
                  EFBIG);
    }
    EXPECT_EQ(readFile(real / "Quellio-Backup.json"), good);
    EXPECT_THAT(namesIn(real), UnorderedElementsAre("inner", "Quellio-Backup.json"));
}

TEST_F(SecureFilesTest, InspectsByContentAndRefusesWhatIsNoRegularFile) {
    using Kind = BackupInspection::Kind;
    // The lowest permitted iteration count keeps the key derivation short.
    const Bytes envelope = EncryptedBackupEnvelope::encrypt("{}", "p", EncryptedBackupEnvelope::kMinIterations);
    writeFile(real / "sealed.json", envelope);
    writeFile(real / "plain.quelliobackup", "{}");
    writeFile(real / "empty", "");
    // Three bytes are too few to be recognised as an envelope, so the file counts as plaintext and
    // not as a truncated encrypted backup.
    writeFile(real / "tiny", "TVE");
    fs::create_symlink(real / "sealed.json", real / "pointer");
    ASSERT_EQ(::mkfifo((real / "pipe").c_str(), 0600), 0);

    // The content decides, not the extension: an envelope named .json is encrypted, while "{}"
    // under the backup extension is plaintext.
    EXPECT_EQ(BackupFileService::inspectBackupFile(real / "sealed.json"),
              (BackupInspection{Kind::encrypted, real / "sealed.json", envelope.size()}));
    EXPECT_EQ(BackupFileService::inspectBackupFile(real / "plain.quelliobackup").kind, Kind::plaintext);
    EXPECT_EQ(BackupFileService::inspectBackupFile(real / "empty").kind, Kind::plaintext);
    EXPECT_EQ(BackupFileService::inspectBackupFile(real / "tiny").kind, Kind::plaintext);
    // A link on the way to the file is allowed here, unlike in openConfinedDirectory. A link in
    // place of the file itself is still refused below.
    EXPECT_EQ(BackupFileService::inspectBackupFile(folder / "link" / "tiny").kind, Kind::plaintext)
        << "the folder of a picked file is resolved once";
    for (const auto& [name, refusal] : {std::pair{"pointer", Access::fileWriteNoPermission},
                                        {"pipe", Access::fileWriteNoPermission},
                                        {"inner", Access::fileWriteNoPermission},
                                        {"missing", Access::fileReadNoSuchFile}}) {
        EXPECT_EQ(refusalOf([&] { BackupFileService::inspectBackupFile(real / name); }), refusal) << name;
    }

    // Case does not matter, but there must be a real extension: "quelliobackup" without a dot has
    // none.
    for (const auto& [name, supported] : {std::pair{"a.quelliobackup", true},
                                          {"b.TovrelBackup", true},
                                          {"c.QUELLIOBACKUP", true},
                                          {"d.json", false},
                                          {"quelliobackup", false}}) {
        EXPECT_EQ(BackupFileService::hasEncryptedBackupExtension(name), supported) << name;
    }
}

TEST_F(SecureFilesTest, AFileHandedOverToOpenIsJudgedByItsNameAndHowItBegins) {
    writeFile(real / "Sealed.TOVRELBACKUP",
              EncryptedBackupEnvelope::encrypt("{}", "p", EncryptedBackupEnvelope::kMinIterations));
    writeFile(real / "Damaged.quelliobackup", "TVEB and then nothing that opens");
    writeFile(real / "plain.quelliobackup", "{\"version\":1}");
    writeFile(real / "empty.quelliobackup", "");
    writeFile(real / "Backup.json", "{}");
    fs::create_directory(real / "folder.quelliobackup");
    // No text means that the file may be opened. The damaged one passes because only its first
    // bytes are looked at; that it cannot be decrypted shows later.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"Sealed.TOVRELBACKUP", std::nullopt},
        {"Damaged.quelliobackup", std::nullopt},
        {"plain.quelliobackup", "it is not an encrypted Quellio backup"},
        {"empty.quelliobackup", "it is not an encrypted Quellio backup"},
        {"Backup.json", "only an encrypted backup (a .quelliobackup file) can be opened"},
        {"folder.quelliobackup", "it is not a file"},
        {"missing.quelliobackup", "there is no such file"},
    };
    for (const auto& [name, why] : cases) {
        const fs::path file = real / name;
        EXPECT_EQ(BackupFileService::refusalOfOpenedFile(file),
                  why ? std::optional("Quellio cannot open " + file.native() + ": " + *why) : std::nullopt);
    }
    // No such file exists, yet the answer is about the extension: the name is judged before the
    // disk is asked. The line break is shown as a backslash and an n.
    EXPECT_EQ(BackupFileService::refusalOfOpenedFile("a\nb.txt"),
              "Quellio cannot open a\\nb.txt: only an encrypted backup (a .quelliobackup file) can be opened")
        << "a name cannot add a line of its own";
}

TEST_F(SecureFilesTest, AnEncryptedBackupIsJudgedByItsHeaderBeforeItsPassphraseIsAskedFor) {
    using EncryptedBackupEnvelope::kMaxEnvelopeLength;
    const Bytes envelope = EncryptedBackupEnvelope::encrypt("{}", "p", EncryptedBackupEnvelope::kMinIterations);
    Bytes newer = envelope;
    // The byte after the four that mark an envelope holds the version, which the message repeats
    // as "(2)".
    newer[4] = 2;
    writeFile(real / "newer.quelliobackup", newer);
    writeFile(real / "cut.quelliobackup", envelope.substr(0, 20));
    // Sparse: the size of a file that no backup can reach, without the disk to hold it.
    writeFile(real / "huge.quelliobackup", envelope);
    // One byte over the limit is refused, and a file of exactly the limit is accepted. The added
    // tail is not noticed, since inspection does not decrypt.
    fs::resize_file(real / "huge.quelliobackup", kMaxEnvelopeLength + 1);
    writeFile(real / "largest.quelliobackup", envelope);
    fs::resize_file(real / "largest.quelliobackup", kMaxEnvelopeLength);

    // Turns the outcome into text, so that one comparison covers both refusal and acceptance. Only
    // envelope errors are caught; a file access error would fail the test.
    const auto refusal = [&](const std::string& name) -> std::string {
        try {
            BackupFileService::inspectBackupFile(real / name);
        } catch (const EncryptedBackupError& error) {
            return error.what();
        }
        return "accepted";
    };
    EXPECT_EQ(refusal("newer.quelliobackup"), "Unsupported encrypted backup version (2).");
    EXPECT_EQ(refusal("cut.quelliobackup"), "Encrypted backup file is truncated or incomplete.");
    EXPECT_EQ(refusal("huge.quelliobackup"),
              "Encrypted backup file is larger than any Quellio backup can be (64 GiB at most).");
    EXPECT_EQ(refusal("largest.quelliobackup"), "accepted");
}

constexpr std::string_view kNotOpened =
    "Incorrect passphrase or tampered encrypted backup file. A file that was cut short or damaged gives the same "
    "answer.";
constexpr std::string_view kNoBackup =
    "The file is not a Quellio backup: it is not encrypted, and it is not complete JSON.";

// Joins the model fixture, which brings the store and the model, with what a backup job needs.
class BackupImportTest : public testing::Test, public ModelFixture {
protected:
    // Members are destroyed before base classes, so the scope goes before the store that its jobs
    // were given.
    TaskScope scope;
    std::vector<double> progress;

    /// The whole road of the Backup tab: inspection, reading on a worker, and the import.
    std::optional<std::string> import(const fs::path& file, std::optional<std::string> passphrase) {
        BackupInspection inspection;
        try {
            inspection = BackupFileService::inspectBackupFile(file);
        } catch (const std::exception& error) {
            return error.what();
        }
        std::optional<BackupFileService::Staging> staging;
        BackupFileService::readBackup(
            inspection, std::move(passphrase), store, scope, [&](double fraction) { progress.push_back(fraction); },
            [&](BackupFileService::Staging outcome) { staging = std::move(outcome); });
        // The answer comes through the callback while this wait runs; until then staging is empty.
        EXPECT_TRUE(waitUntil([&] { return staging.has_value(); }));
        if (!staging) return "no answer";
        // A staging is either the text of a failure or a checked backup. The import returns no
        // text when it succeeds, so an empty optional means success throughout this fixture.
        if (const auto* failure = std::get_if<std::string>(&*staging)) return *failure;
        return BackupFileService::importStagedBackup(std::get<StagedBackup>(*staging), model());
    }

    /// Read and checked, waiting for the confirmation.
    StagedBackup staged(const fs::path& file) {
        std::optional<BackupFileService::Staging> staging;
        BackupFileService::readBackup(
            BackupFileService::inspectBackupFile(file), std::nullopt, store, scope, [](double) {},
            [&](BackupFileService::Staging outcome) { staging = std::move(outcome); });
        EXPECT_TRUE(waitUntil([&] { return staging.has_value(); }));
        // Meant for plaintext backups that are known to be good: there is no passphrase, and a
        // failure text in place of a backup makes std::get throw.
        return std::get<StagedBackup>(std::move(*staging));
    }

    fs::path backupFile(const std::string& name, std::string_view bytes) {
        const fs::path file = folder / name;
        writeFile(file, bytes);
        return file;
    }

    Bytes backupOf(const std::vector<std::string>& texts) {
        // Declared before the store, so the store is closed before its folder is removed.
        TemporaryFolder other;
        TovrelStore source(other / "Store");
        for (const std::string& text : texts) source.createManualTextItem(text);
        return source.exportBackupData();
    }
};

TEST_F(BackupImportTest, AnImportReplacesWhatTheModelShowsAndPurgesExportedFiles) {
    captureAll({"old one", "old two"});
    const fs::path exported = exporter.exportData("exported", "clip.txt");

    EXPECT_EQ(import(backupFile("broken.json", "{not a backup"), std::nullopt), kNoBackup);
    EXPECT_THAT(visibleTexts(), ElementsAre("old one", "old two"));
    EXPECT_TRUE(fs::exists(exported)) << "nothing is purged after a failure";

    // Drops what the failed import may have reported, so that the order is checked over one run
    // only.
    progress.clear();
    EXPECT_EQ(import(backupFile("backup.json", backupOf({"restored"})), std::nullopt), std::nullopt);
    EXPECT_THAT(visibleTexts(), ElementsAre("restored"));
    EXPECT_FALSE(fs::exists(exported));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_THAT(namesIn(store.baseDirectory()), testing::Each(testing::Not(testing::StartsWith("."))))
        << "the staging database goes once the import has taken what it held";
}

// Another program holds the database's write lock, so that the worker waits in the middle of its change for as long as
// the test needs: the main thread must go on meanwhile.
TEST_F(BackupImportTest, TheHistoryIsReplacedAndTheImportUndoneOnAWorkerWhileCopiesGoOnBeingKept) {
    capture("old");
    // Staged before the lock is taken, so that only the replacement has to wait.
    const StagedBackup backup = staged(backupFile("backup.json", backupOf({"restored one", "restored two"})));
    Database blocker(store.databaseURL().string(), Database::Access::readWrite);
    // IMMEDIATE takes the write lock at once and not at the first write, so the worker is sure to
    // find it held.
    blocker.execute("BEGIN IMMEDIATE;");

    // The outer optional tells whether an answer came, the inner one holds the failure text. An
    // answer without text is a success.
    std::optional<std::optional<std::string>> outcome;
    BackupFileService::importStagedBackup(backup, model(),
                                          [&](std::optional<std::string> failure) { outcome = failure; });
    // A replacement done on this thread would wait for a lock that is released only further down.
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(model().isChangingHistory());
    capture("copied while replacing");
    EXPECT_THAT(visibleTexts(), ElementsAre("copied while replacing", "old")) << "shown at once";
    // Deleting is refused during the change, although capturing goes on. The toast tells the user
    // why.
    model().deleteItems({model().items()->back()->id});
    EXPECT_EQ(model().toastMessage(), "Quellio is still replacing the history. Try again in a moment.");
    blocker.execute("COMMIT;");
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, std::nullopt);
    EXPECT_FALSE(model().isChangingHistory());
    // "old" gives way to the backup, while the copy taken meanwhile survives on top. The backup's
    // texts appear newest first.
    EXPECT_THAT(visibleTexts(), ElementsAre("copied while replacing", "restored two", "restored one"));

    // The undo of the import, begun from the panel's key, goes the same way.
    blocker.execute("BEGIN IMMEDIATE;");
    model().undoLastStoreAction();
    EXPECT_TRUE(model().isChangingHistory());
    capture("copied while undoing");
    blocker.execute("COMMIT;");
    ASSERT_TRUE(waitUntil([&] { return !model().isChangingHistory(); }));
    EXPECT_EQ(model().toastMessage(), "Undone");
    // Checked twice: first against what the model shows, then after a reload, so a list that is
    // right only in memory would fail.
    const auto afterUndo = ElementsAre("copied while undoing", "copied while replacing", "old");
    EXPECT_THAT(visibleTexts(), afterUndo) << "the undo takes away only what the import brought";
    model().reload();
    EXPECT_THAT(visibleTexts(), afterUndo) << "as the store holds it";
}

// The program quits while the worker, holding the backup's pictures in place but not yet the rows that name them, waits
// for the lock that another program lets go of only once the quit has begun.
TEST_F(BackupImportTest, AQuitDuringTheReplaceKeepsTheCopiesTakenMeanwhileAndEveryPictureThatARowNames) {
    capture("old");
    // An undo that could bring a picture back makes the closing store prune.
    model().deleteItems({captureImage(QImage(4, 4, QImage::Format_RGB32))->id});
    HistoryFixture source;
    source.fill();
    const StagedBackup backup = staged(backupFile("backup.json", source.store.exportBackupData()));
    // Without pictures the all_of below would hold at once, and the wait would prove nothing.
    ASSERT_FALSE(backup.imageNames.empty());
    Database blocker(store.databaseURL().string(), Database::Access::readWrite);
    blocker.execute("BEGIN IMMEDIATE;");

    BackupFileService::importStagedBackup(backup, model(), [](std::optional<std::string>) {});
    ASSERT_TRUE(model().isChangingHistory());
    QImage picture(6, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    captureImage(picture);
    capture("copied while replacing");
    // Once the files exist, the worker has only the locked database step before it. This is the
    // moment at which the quit has to strike.
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::all_of(backup.imageNames,
                                   [&](const std::string& name) { return fs::exists(*store.imageURL(name)); });
    }));
    // The lock has to be released from another thread, because this one is busy finishing the
    // change when the time comes.
    std::thread otherProgram([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        blocker.execute("COMMIT;");
    });
    // The change is finished before the store closes under it. The thread is joined afterwards,
    // since destroying a joinable std::thread ends the program.
    model().finishHistoryChangeBeforeQuit();
    store.close();
    otherProgram.join();

    // A second store on the same folder shows what reached the disk, not what the first one
    // remembered.
    TovrelStore reopened(folder / "Store");
    std::vector<std::string> texts;
    std::size_t pictures = 0;
    for (const ClipItem& item : reopened.fetchAllItems()) {
        texts.push_back(item.plainText);
        if (!item.imageFilename) continue;
        ++pictures;
        EXPECT_TRUE(fs::exists(*reopened.imageURL(*item.imageFilename))) << *item.imageFilename;
    }
    EXPECT_THAT(texts, testing::Contains("copied while replacing"));
    EXPECT_THAT(texts, testing::Not(testing::Contains("old")));
    // The picture deleted at the start must not be counted; the added one is the red picture
    // captured during the replacement.
    EXPECT_EQ(pictures, backup.imageNames.size() + 1) << "the backup's and the one copied meanwhile";
}

TEST_F(BackupImportTest, AnEncryptedBackupNeedsAPassphraseOfAtLeastOneCharacter) {
    const fs::path sealed = backupFile(
        "sealed.quelliobackup",
        EncryptedBackupEnvelope::encrypt(backupOf({"sealed"}), " ", EncryptedBackupEnvelope::kMinIterations));
    const std::string required = "This backup is encrypted and requires a passphrase to import.";
    EXPECT_EQ(import(sealed, std::nullopt), required);
    EXPECT_EQ(import(sealed, ""), required);
    // Two spaces do not open what one space sealed: a passphrase is neither trimmed nor treated as
    // empty when it is blank.
    EXPECT_EQ(import(sealed, "  "), kNotOpened);
    EXPECT_EQ(import(sealed, " "), std::nullopt);
    EXPECT_THAT(visibleTexts(), ElementsAre("sealed"));
}

TEST_F(BackupImportTest, AFileCutShortOrOfAnotherKindIsToldForWhatItIs) {
    capture("old");
    const Bytes json = backupOf({"sealed"});
    const Bytes envelope = EncryptedBackupEnvelope::encrypt(json, "secret", EncryptedBackupEnvelope::kMinIterations);
    // What is left of the file decides the answer. Half an envelope still has its whole header and
    // fails only at decryption, while 40 bytes are less than a header. Zeros do not begin like an
    // envelope, so they are read as JSON and fail there. The passphrase given does not change the
    // answer for the plaintext files.
    const struct {
        std::string name;
        Bytes bytes;
        std::string told;
    } cases[] = {
        {"half.quelliobackup", envelope.substr(0, envelope.size() / 2), std::string(kNotOpened)},
        {"header.quelliobackup", envelope.substr(0, 40), "Encrypted backup file is truncated or incomplete."},
        {"zeros.quelliobackup", Bytes(64 * 1024, '\0'), std::string(kNoBackup)},
        {"half.json", json.substr(0, json.size() / 2), std::string(kNoBackup)},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(import(backupFile(each.name, each.bytes), "secret"), each.told) << each.name;
    }
    EXPECT_THAT(visibleTexts(), ElementsAre("old"));
}

TEST_F(BackupImportTest, AnAlteredEnvelopeChangesNothingAndLeavesNoStagedFiles) {
    capture("old");
    Bytes envelope =
        EncryptedBackupEnvelope::encrypt(backupOf({"sealed"}), "secret", EncryptedBackupEnvelope::kMinIterations);
    // Flips one bit and keeps the length, so the size gives no hint and the damage shows only when
    // decrypting.
    envelope[envelope.size() / 2] ^= 1;
    EXPECT_EQ(import(backupFile("altered.quelliobackup", envelope), "secret"), kNotOpened);
    EXPECT_THAT(visibleTexts(), ElementsAre("old"));
    EXPECT_THAT(namesIn(store.baseDirectory()), testing::Each(testing::Not(testing::StartsWith("."))));
}

TEST_F(BackupImportTest, AnImportIsASuccessEvenWhenTheTidyingAfterItFails) {
    capture("old");
    // A folder swapped behind the store's back makes every later prune fail.
    fs::rename(store.thumbnailsDirectory(), folder / "Thumbnails-moved");
    fs::create_directory(store.thumbnailsDirectory());
    // Makes sure that the swapped folder really breaks pruning; otherwise the import below would
    // succeed without proving anything.
    ASSERT_THROW(store.pruneUnreferencedImages(), TovrelStoreError);

    EXPECT_EQ(import(backupFile("backup.json", backupOf({"restored"})), std::nullopt), std::nullopt);
    EXPECT_THAT(visibleTexts(), ElementsAre("restored"));
    // The real thumbnails folder has to be back before the undo. fs::remove deletes a folder only
    // when it is empty.
    fs::remove(store.thumbnailsDirectory());
    fs::rename(folder / "Thumbnails-moved", store.thumbnailsDirectory());
    ASSERT_TRUE(store.undo());
    // The undo went straight to the store, so the model has to read it again.
    model().reload();
    EXPECT_THAT(visibleTexts(), ElementsAre("old"));
}

TEST_F(BackupImportTest, ExportsAnEncryptedBackupThatOpensAgain) {
    capture("kept");
    const fs::path file = folder / "Quellio.quelliobackup";
    std::optional<std::optional<std::string>> result;
    BackupFileService::exportEncryptedBackup(store, file, "secret", EncryptedBackupEnvelope::kMinIterations, scope,
                                             [&](std::optional<std::string> failure) { result = failure; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(BackupFileService::inspectBackupFile(file).kind, BackupInspection::Kind::encrypted);
    // Decrypts the bytes on disk directly, without the import, and looks for the text as a quoted
    // JSON string.
    EXPECT_THAT(EncryptedBackupEnvelope::decrypt(readFile(file), "secret"), testing::HasSubstr("\"kept\""));
}

TEST_F(BackupImportTest, AJsonExportIsMadeAndWrittenOnAWorkerAsTheStoreMakesIt) {
    capture("kept");
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    captureImage(picture);
    // A text, a picture and a pinboard give the comparison below more than plain rows to cover.
    addPinboard("Board", {model().items()->front()});
    const fs::path file = folder / "Quellio-Backup.json";
    std::optional<std::optional<std::string>> result;
    BackupFileService::exportPlaintextBackup(store, file, scope,
                                             [&](std::optional<std::string> failure) { result = failure; });
    EXPECT_FALSE(result.has_value()) << "the main thread goes on meanwhile";
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_EQ(modeOf(file), 0600u);
    const std::string written = readFile(file);
    TovrelSnapshot expected = store.exportSnapshot();
    // The two exports are made at different moments, so the time is taken over from the file. The
    // rest must then match character for character.
    expected.exportedAt = TovrelSnapshot::fromJson(written).exportedAt;
    EXPECT_EQ(written, expected.toJson());
    // Shows that the picture was part of what was compared.
    EXPECT_EQ(expected.imageAssets.size(), 1u);
}

TEST(BackupFailures, KeepTheirOwnWordsButTellTheStoresAndTheSystemsPlainly) {
    // The error number chooses the words: ENOSPC replaces the store's longer message, and EROFS is
    // told as a lack of permission. Errors about the backup itself keep their own text.
    EXPECT_EQ(BackupFileService::failureText(
                  TovrelStoreError::writeFailed("Could not write backup: No space left on device", ENOSPC)),
              "the disk is full");
    EXPECT_EQ(BackupFileService::failureText(
                  std::filesystem::filesystem_error("open", std::error_code(EROFS, std::generic_category()))),
              "Quellio is not allowed to write the file");
    EXPECT_EQ(BackupFileService::failureText(TovrelStoreError::invalidSnapshot("Duplicate item id")),
              "Invalid backup snapshot: Duplicate item id");
    EXPECT_EQ(BackupFileService::failureText(EncryptedBackupError(EncryptedBackupError::Kind::passphraseRequired)),
              EncryptedBackupError(EncryptedBackupError::Kind::passphraseRequired).what());
}

}  // namespace
}  // namespace quellio
