#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

/// A JSON backup of a large synthetic history imported the way the Backup tab does it, into a model that holds a
/// small history of its own, and then undone: how long each step takes, how long the main thread went without
/// turning its event loop meanwhile (the panel, the hot key and capture wait that long), how much memory the process
/// held at its peak and afterwards, and how large the database files are. Main thread.
namespace quellio::StavelImportBenchDriver {

struct Report {
    std::size_t itemCount = 0;
    std::size_t importedCount = 0;
    std::uint64_t backupBytes = 0;
    /// From the file chosen to the confirmation: reading and checking it.
    double readMs = 0;
    /// From the confirmation to the new history shown.
    double replaceMs = 0;
    double totalMs = 0;
    /// The longest time between two turns of the event loop, over reading and replacing.
    double longestStallMs = 0;
    /// The same over each step alone: the reading, the replacing until the new history is shown, and the undo.
    double readStallMs = 0;
    double replaceStallMs = 0;
    double undoStallMs = 0;
    /// From the undo asked for to the old history shown again.
    double undoMs = 0;
    /// RssAnon + RssShmem + VmSwap, before the import, after it and after its undo.
    std::uint64_t footprintBeforeBytes = 0;
    std::uint64_t footprintAfterImportBytes = 0;
    std::uint64_t footprintAfterUndoBytes = 0;
    /// The most the process held in memory from the file chosen to the end of the undo (VmHWM, reset first).
    std::uint64_t peakResidentBytes = 0;
    std::uint64_t residentBeforeBytes = 0;
    /// The database with its log.
    std::uint64_t databaseBytesBefore = 0;
    std::uint64_t databaseBytesAfterImport = 0;
    std::uint64_t databaseBytesAfterUndo = 0;
};

/// The other operations on the whole history, each on a model over a history of its own: how long each takes, and the
/// longest time that the main thread went without turning its event loop over it.
struct LongOperation {
    const char* name = "";
    double ms = 0;
    double stallMs = 0;
};
std::vector<LongOperation> runLongOperations(std::size_t itemCount);

/// Writes the JSON backup of the history that `run` imports, as the program would, and returns its size. Throws
/// `BenchError`, also where the file exists.
std::uint64_t writeBackup(const std::filesystem::path& file, std::size_t itemCount);

/// Throws `BenchError`.
Report run(std::size_t itemCount, std::size_t historyCount = 1000);

}  // namespace quellio::StavelImportBenchDriver
