#include "StavelImportBenchDriver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include "StavelBenchSupport.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Samples/SyntheticLargeHistory.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Memory/ProcessMemory.h"
#include "TovrelServices/Backup/BackupFileService.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Model/LoadedClips.h"

namespace quellio::StavelImportBenchDriver {
namespace {

namespace fs = std::filesystem;
using namespace StavelBenchSupport;

constexpr const char* kDomain = "StavelImportBench";
/// Long enough for the model to give back what the views let go of.
constexpr double kSettleSeconds = 1;

/// The longest time that the event loop went without turning while it lives, as a timer that wants to fire every
/// millisecond sees it.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        timer_.start();
    }

    double longestMs() {
        tick();
        return longestMs_;
    }

private:
    void tick() {
        const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        longestMs_ = std::max(longestMs_, now - lastMs_);
        lastMs_ = now;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    double lastMs_ = 0;
    double longestMs_ = 0;
};

/// From here on VmHWM counts from what the process holds now.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::uint64_t databaseBytes(const TovrelStore& store) {
    std::uint64_t total = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code missing;
        const std::uintmax_t size = fs::file_size(store.databaseURL().native() + suffix, missing);
        if (!missing) total += size;
    }
    return total;
}

/// Runs `use` on a folder of its own, which goes afterwards whatever happens.
void inTemporaryFolder(const std::string& name, const std::function<void(const fs::path&)>& use) {
    const fs::path folder = fs::path(QDir::tempPath().toStdString()) / (name + "-" + Uuid::random().string());
    fs::create_directories(folder);
    struct Removal {
        const fs::path& folder;
        ~Removal() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } removal{folder};
    use(folder);
}

/// Runs the event loop until `isDone`.
void runEventLoopUntil(const std::function<bool()>& isDone) {
    while (!isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

/// The Backup tab's road: the file read and checked on a worker, then the history replaced once it is confirmed.
void importBackup(AppModel& model, TovrelStore& store, const fs::path& file, Report& report) {
    const BackupInspection inspection = BackupFileService::inspectBackupFile(file);
    TaskScope scope;
    std::optional<BackupFileService::Staging> staging;
    {
        StallProbe probe;
        report.readMs = millisecondsOf([&] {
            BackupFileService::readBackup(
                inspection, std::nullopt, store, scope, [](double) {},
                [&](BackupFileService::Staging outcome) { staging = std::move(outcome); });
            runEventLoopUntil([&] { return staging.has_value(); });
        });
        report.readStallMs = probe.longestMs();
    }
    if (const auto* failure = std::get_if<std::string>(&*staging)) throw BenchError(kDomain, 2, *failure);
    StallProbe probe;
    std::optional<std::optional<std::string>> outcome;
    report.replaceMs = millisecondsOf([&] {
        BackupFileService::importStagedBackup(std::get<StagedBackup>(*staging), model,
                                              [&](std::optional<std::string> failure) { outcome = failure; });
        staging.reset();
        runEventLoopUntil([&] { return outcome.has_value(); });
        // The views take the new history in on the next turn.
        QCoreApplication::processEvents();
    });
    report.replaceStallMs = probe.longestMs();
    if (*outcome) throw BenchError(kDomain, 3, **outcome);
}

}  // namespace

std::vector<LongOperation> runLongOperations(std::size_t itemCount) {
    std::vector<LongOperation> results;
    inTemporaryFolder("quellio-longbench", [&](const fs::path& folder) {
        const auto measured = [&](const char* name, const std::function<void(AppModel&, TovrelStore&)>& operation) {
            LongOperation result{.name = name};
            withModel(itemCount, [&](AppModel& model, TovrelStore& store) {
                runEventLoopFor(0.2);
                StallProbe probe;
                // Until the views have the history that a change on a worker leaves.
                result.ms = millisecondsOf([&] {
                    operation(model, store);
                    runEventLoopUntil([&] { return !model.isChangingHistory(); });
                    QCoreApplication::processEvents();
                });
                runEventLoopFor(kSettleSeconds);
                result.stallMs = probe.longestMs();
            });
            return result;
        };
        results.push_back(
            measured("eraseHistory", [](AppModel& model, TovrelStore&) { model.eraseUnpinnedHistory(); }));
        // A day's history kept, a year after the newest clip: all but the pinned ones go.
        results.push_back(measured("retention", [](AppModel& model, TovrelStore&) {
            model.updateSettings([](TovrelSettings& settings) { settings.keepHistory = RetentionPeriod::oneDay; });
            constexpr double kYear = 365 * 24 * 3600.0;
            model.applyRetentionNow(referenceDate + kYear);
        }));
        results.push_back(measured("exportBackup", [&](AppModel&, TovrelStore& store) {
            // The Backup tab's road: made and written on a worker.
            TaskScope scope;
            std::optional<std::optional<std::string>> outcome;
            BackupFileService::exportPlaintextBackup(store, folder / "Quellio-Backup.json", scope,
                                                     [&](std::optional<std::string> failure) { outcome = failure; });
            runEventLoopUntil([&] { return outcome.has_value(); });
            if (*outcome) throw BenchError(kDomain, 4, **outcome);
        }));
        // What the launch does once the store is open: the whole history read and indexed for the panel.
        results.push_back(measured("load", [](AppModel&, TovrelStore& store) {
            store.releaseCachedPages();
            LoadedClips loaded;
            loaded.replaceAll(store.fetchClipList());
        }));
    });
    return results;
}

std::uint64_t writeBackup(const fs::path& file, std::size_t itemCount) {
    const fs::path source = file.parent_path() / (".quellio-bench-source-" + Uuid::random().string());
    try {
        TovrelStore store(source);
        SyntheticLargeHistory::populate(store, itemCount, makePNG(), referenceDate, kHistorySeed + 1);
        const Bytes document = store.exportBackupData();
        if (const auto failure = createPrivateFile(file, document)) throw BenchError(kDomain, 1, "cannot write");
        store.close();
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(source, ignored);
        throw;
    }
    fs::remove_all(source);
    processMemory::returnFreedMemory();
    return fs::file_size(file);
}

Report run(std::size_t itemCount, std::size_t historyCount) {
    Report report{.itemCount = itemCount};
    inTemporaryFolder("quellio-importbench", [&](const fs::path& folder) {
        const fs::path file = folder / "Quellio-Backup.json";
        report.backupBytes = writeBackup(file, itemCount);
        withModel(historyCount, [&](AppModel& model, TovrelStore& store) {
            runEventLoopFor(0.2);
            processMemory::returnFreedMemory();
            report.footprintBeforeBytes = footprintBytes();
            report.residentBeforeBytes = statusBytes({"VmRSS:"});
            report.databaseBytesBefore = databaseBytes(store);
            resetPeakResident();
            {
                StallProbe probe;
                report.totalMs = millisecondsOf([&] { importBackup(model, store, file, report); });
                runEventLoopFor(kSettleSeconds);
                // The probes of the steps tick on timers of their own, and may see a gap a little longer.
                report.longestStallMs = std::max({probe.longestMs(), report.readStallMs, report.replaceStallMs});
            }
            report.importedCount = model.items()->size();
            report.footprintAfterImportBytes = footprintBytes();
            report.databaseBytesAfterImport = databaseBytes(store);
            {
                StallProbe probe;
                report.undoMs = millisecondsOf([&] {
                    model.undoLastStoreAction();
                    runEventLoopUntil([&] { return !model.isChangingHistory(); });
                    QCoreApplication::processEvents();
                });
                runEventLoopFor(kSettleSeconds);
                report.undoStallMs = probe.longestMs();
            }
            report.footprintAfterUndoBytes = footprintBytes();
            report.databaseBytesAfterUndo = databaseBytes(store);
            report.peakResidentBytes = statusBytes({"VmHWM:"});
            if (model.items()->size() != historyCount) throw BenchError(kDomain, 4, "the undo left another history");
        });
    });
    return report;
}

}  // namespace quellio::StavelImportBenchDriver
