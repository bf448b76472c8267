// The developer benchmarks, one JSON object on standard output for each run:
//   quellio-bench search --items N --typed WORD[,WORD...] --rounds R
//   quellio-bench open --items N --opens K [--key-opens L] [--change]
//   quellio-bench memory --items N [--previews P] [--ocr I] [--idle S]
//   quellio-bench loupe --mebibytes M --rounds R
//   quellio-bench import --items N [--history H]
//   quellio-bench populate --items N [--replace]
// The last fills the store and settings of the XDG folders in the environment with the same synthetic history, for
// timing a launch of the program; it leaves a home that already has a store or settings alone unless told to replace
// them. Each needs an X server; scripts/bench runs them all on one of its own.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>

#include "StavelBenchSupport.h"
#include "StavelImportBenchDriver.h"
#include "StavelLoupeBenchDriver.h"
#include "StavelMemoryBenchDriver.h"
#include "StavelOpenBenchDriver.h"
#include "StavelSearchBenchDriver.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Migration/LegacyTovrelMigration.h"
#include "TovrelCore/Samples/SyntheticLargeHistory.h"
#include "TovrelCore/Store/StorageLayout.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelPlatform/Memory/ProcessMemory.h"
#include "TovrelServices/Model/StoredSettings.h"
#include "TovrelUI/Shell/TovrelAppDelegate.h"

namespace quellio {
namespace {

using nlohmann::ordered_json;

// The command line split into a command, its named values and two switches. Values stay as text
// until `run` asks for one by name, because each command reads a different set and has its own
// fallbacks.
struct Arguments {
    std::string command;
    // Keyed by flag name without the leading dashes, so `--key-opens 5` is stored as "key-opens"
    // with "5". Repeating a flag overwrites the earlier value.
    std::map<std::string, std::string> values;
    bool change = false;
    bool replace = false;

    // The fallback applies only when the flag is absent. Text that does not begin with a number
    // makes `std::stol` throw `std::invalid_argument`, which `main` turns into exit status 2; a
    // number too large for a long throws `std::out_of_range` and ends with status 1.
    long number(const std::string& name, long fallback) const {
        const auto found = values.find(name);
        return found == values.end() ? fallback : std::stol(found->second);
    }
    // Returns a copy, so the result does not depend on the map afterwards.
    std::string text(const std::string& name, const std::string& fallback) const {
        const auto found = values.find(name);
        return found == values.end() ? fallback : found->second;
    }
};

// Serves both ways a command line is refused: `main` prints it when `parse` yields nothing, and
// `run` throws it as the message of its exception. It ends in a newline because neither place adds
// one.
constexpr const char* kUsage =
    "usage: quellio-bench search --items N --typed WORD[,WORD...] --rounds R\n"
    "       quellio-bench open --items N --opens K [--key-opens L] [--change]\n"
    "       quellio-bench memory --items N [--previews P] [--ocr I] [--idle S]\n"
    "       quellio-bench loupe --mebibytes M --rounds R\n"
    "       quellio-bench import --items N [--history H]\n"
    "       quellio-bench backup --items N --to FILE\n"
    "       quellio-bench long --items N\n"
    "       quellio-bench populate --items N [--replace]\n";

// Checks the shape of the command line only: a command first, then switches or pairs of flag and
// value. An unknown command still parses and is refused at the end of `run`.
std::optional<Arguments> parse(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    Arguments arguments{.command = argv[1]};
    for (int index = 2; index < argc; ++index) {
        const std::string flag = argv[index];
        // The two switches take no value, so they must be tested before the general branch, which
        // would otherwise swallow the following argument as theirs.
        if (flag == "--change") {
            arguments.change = true;
        } else if (flag == "--replace") {
            arguments.replace = true;
        } else if (flag.starts_with("--") && index + 1 < argc) {
            // Moves `index` on to the value, so the loop's own increment then skips past it. With
            // `--items 500`, the flag at index 2 stores "500" from index 3 and the loop resumes at
            // 4. A flag at the very end has no value and fails the condition above.
            arguments.values[flag.substr(2)] = argv[++index];
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

// Shared by the search and loupe reports, so their stages have the same shape. Starting from an
// explicit array makes an empty list print as [] instead of null.
ordered_json stagesOf(const std::vector<StavelSearchBenchDriver::Stage>& stages) {
    ordered_json list = ordered_json::array();
    for (const auto& stage : stages) {
        list.push_back({{"name", stage.name}, {"medianMs", stage.medianMs}, {"p95Ms", stage.p95Ms}});
    }
    return list;
}

/// The words of a list separated by commas; empty ones are left out.
std::vector<std::string> wordsOf(const std::string& list) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= list.size()) {
        // `find` gives npos after the last comma, and `min` turns that into the end of the list.
        // Without it, `end + 1` would wrap round to 0 and the loop would start over for ever.
        const std::size_t end = std::min(list.find(',', start), list.size());
        // For "a,,b" the ranges are 0 to 1, 2 to 2 and 3 to 4; the middle one is empty and
        // dropped, leaving "a" and "b". An empty list gives no words at all.
        if (end > start) words.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Gives the figures of the whole run, with a list holding an entry for each typed word. The
// per-word entries are built first because the returned object embeds them.
ordered_json searchReport(const StavelSearchBenchDriver::Report& report) {
    ordered_json words = ordered_json::array();
    for (const auto& word : report.words) {
        words.push_back({{"typed", word.typed},
                         {"keystrokeP95Ms", word.keystrokeP95Ms},
                         {"firstRoundMs", word.firstRoundMs},
                         {"matchesAfterTyping", word.matchesAfterTyping},
                         {"resultFingerprint", word.resultFingerprint}});
    }
    // An `ordered_json` keeps its keys in the order written here, so moving a line changes the
    // printed order, and renaming a key changes what a reader of the output must look up.
    return {{"itemCount", report.itemCount},
            {"typed", report.typed},
            {"rounds", report.rounds},
            {"matchesAfterTyping", report.matchesAfterTyping},
            {"stages", stagesOf(report.stages)},
            {"resultFingerprint", report.resultFingerprint},
            {"words", words},
            {"keystrokeP95MedianOverWordsMs", report.keystrokeP95MedianOverWordsMs}};
}

ordered_json loupeReport(const StavelLoupeBenchDriver::Report& report) {
    ordered_json footprints = ordered_json::object();
    // The names come from the driver's report and become keys of the object, so the set of keys
    // here is not fixed by this function.
    for (const auto& [name, bytes] : report.footprintLaidOutBytes) footprints[name] = bytes;
    return {{"textBytes", report.textBytes},
            {"rounds", report.rounds},
            {"footprintLaidOutBytes", footprints},
            {"stages", stagesOf(report.stages)}};
}

// Copies the driver's figures without computing anything. Units are carried by the key's ending,
// Ms for milliseconds and Bytes for sizes; keys without such an ending are counts.
ordered_json openReport(const StavelOpenBenchDriver::Report& report) {
    return {{"itemCount", report.itemCount},
            {"opens", report.opens},
            {"firstShowMs", report.firstShowMs},
            {"firstCommitMs", report.firstCommitMs},
            {"showMedianMs", report.showMedianMs},
            {"showP95Ms", report.showP95Ms},
            {"commitMedianMs", report.commitMedianMs},
            {"commitP95Ms", report.commitP95Ms},
            {"bareFirstCommitMs", report.bareFirstCommitMs},
            {"bareCommitMedianMs", report.bareCommitMedianMs},
            {"bareCommitP95Ms", report.bareCommitP95Ms},
            {"captureMedianMs", report.captureMedianMs},
            {"captureP95Ms", report.captureP95Ms},
            {"captureStoreMedianMs", report.captureStoreMedianMs},
            {"footprintAfterFirstBytes", report.footprintAfterFirstBytes},
            {"footprintAfterLastBytes", report.footprintAfterLastBytes},
            {"keyOpens", report.keyOpens},
            {"keyLastPaintMedianMs", report.keyLastPaintMedianMs},
            {"keyLastPaintP95Ms", report.keyLastPaintP95Ms},
            {"keyFirstPaintMedianMs", report.keyFirstPaintMedianMs},
            {"keyPaintsMedian", report.keyPaintsMedian},
            {"bareKeyLastPaintMedianMs", report.bareKeyLastPaintMedianMs},
            {"bareKeyLastPaintP95Ms", report.bareKeyLastPaintP95Ms},
            {"bareKeyPaintsMedian", report.bareKeyPaintsMedian}};
}

// Readings stay a list, not an object keyed by label, so their order is kept and two readings may
// share a label.
ordered_json memoryReport(const StavelMemoryBenchDriver::Report& report) {
    ordered_json readings = ordered_json::array();
    for (const auto& reading : report.readings) {
        readings.push_back({{"label", reading.label}, {"physFootprintBytes", reading.physFootprintBytes}});
    }
    return {{"itemCount", report.itemCount},
            {"imagesPreviewed", report.imagesPreviewed},
            {"ocrImagesRead", report.ocrImagesRead},
            {"ocrImagesRecognized", report.ocrImagesRecognized},
            {"readings", readings}};
}

// Durations, stalls and sizes are passed on as the driver measured them; `totalMs` too is the
// driver's own figure, not a sum made here.
ordered_json importReport(const StavelImportBenchDriver::Report& report) {
    return {{"itemCount", report.itemCount},
            {"importedCount", report.importedCount},
            {"backupBytes", report.backupBytes},
            {"readMs", report.readMs},
            {"replaceMs", report.replaceMs},
            {"totalMs", report.totalMs},
            {"longestStallMs", report.longestStallMs},
            {"readStallMs", report.readStallMs},
            {"replaceStallMs", report.replaceStallMs},
            {"undoMs", report.undoMs},
            {"undoStallMs", report.undoStallMs},
            {"residentBeforeBytes", report.residentBeforeBytes},
            {"peakResidentBytes", report.peakResidentBytes},
            {"footprintBeforeBytes", report.footprintBeforeBytes},
            {"footprintAfterImportBytes", report.footprintAfterImportBytes},
            {"footprintAfterUndoBytes", report.footprintAfterUndoBytes},
            {"databaseBytesBefore", report.databaseBytesBefore},
            {"databaseBytesAfterImport", report.databaseBytesAfterImport},
            {"databaseBytesAfterUndo", report.databaseBytesAfterUndo}};
}

/// The program's own store and settings under the XDG folders of the environment. In a person's own session these are
/// their history and settings, which only an explicit `replace` may fill and overwrite.
ordered_json populate(std::size_t items, bool replace) {
    // The store's folder lies inside the application's support directory, while the settings file
    // has a path of its own, so both places have to be checked below.
    const auto folder = TovrelAppDelegate::applicationSupportDirectory() / LegacyTovrelMigration::kTargetDirectoryName;
    std::vector<std::string> found;
    for (const std::filesystem::path& own : {folder / StorageLayout::kDatabaseFilename, UserDefaults::standardFile()}) {
        std::error_code error;
        // A path that cannot be examined, for example for lack of permission, counts as found: the
        // error code is set and the home is then treated as occupied. A path that simply does not
        // exist sets no error.
        if (std::filesystem::exists(own, error) || error) found.push_back(own.string());
    }
    // The check comes before the store is opened, so a refusal leaves the home as it was. `main`
    // prints this message and returns 1.
    if (!found.empty() && !replace) {
        throw std::runtime_error("quellio-bench populate leaves " + text::joined(found, " and ") +
                                 " alone: this home already has Quellio's data; give --replace to replace it");
    }
    TovrelStore store(folder);
    // The picture, the reference date and the seed are fixed by the bench support code, so the
    // number of items is the one input that varies here.
    const auto summary =
        SyntheticLargeHistory::populate(store, items, StavelBenchSupport::makePNG(), StavelBenchSupport::referenceDate,
                                        StavelBenchSupport::kHistorySeed);
    // The store is closed before the settings are written, so its work is finished by the time the
    // report is returned.
    store.close();
    UserDefaults defaults(UserDefaults::standardFile());
    // Begins with default settings instead of loading the stored ones, so with `replace` the
    // earlier choices are not carried over; only the two fields set below differ from the
    // defaults.
    TovrelSettings settings;
    settings.keepHistory = RetentionPeriod::forever;
    settings.hasCompletedOnboarding = true;
    StoredSettings::save(settings, defaults);
    return {{"itemCount", summary.total}, {"store", folder.string()}};
}

// Picks the driver for the command, fills in fallbacks for flags not given and returns the report
// as JSON. Each branch returns, so reaching the end means that no command matched. Nothing is
// printed to standard output here, which `main` relies on to write a single object.
ordered_json run(const Arguments& arguments) {
    // Read before the command is known, so a malformed `--items` is refused even for `loupe`,
    // which does not use it.
    const auto items = static_cast<std::size_t>(arguments.number("items", 10'000));
    if (arguments.command == "search") {
        return searchReport(StavelSearchBenchDriver::runSearchKeystrokes(
            items, wordsOf(arguments.text("typed", "budget")), static_cast<int>(arguments.number("rounds", 3))));
    }
    if (arguments.command == "open") {
        // Also the fallback for the key openings: `--opens 10` alone gives 10 of each, while
        // `--opens 10 --key-opens 4` gives 10 and 4.
        const auto opens = static_cast<int>(arguments.number("opens", 30));
        return openReport(StavelOpenBenchDriver::run(items, opens, arguments.change,
                                                     static_cast<int>(arguments.number("key-opens", opens))));
    }
    if (arguments.command == "memory") {
        return memoryReport(StavelMemoryBenchDriver::runAfterUse(
            items, arguments.text("typed", "budget"), static_cast<int>(arguments.number("previews", 15)),
            static_cast<int>(arguments.number("ocr", 0)), static_cast<int>(arguments.number("idle", 5)),
            [](const StavelMemoryBenchDriver::Reading& reading) {
                // Progress goes to standard error because standard output must hold only the JSON
                // object.
                std::cerr << reading.label << ": " << reading.physFootprintBytes / (1024 * 1024) << " MiB\n";
            }));
    }
    if (arguments.command == "loupe") {
        return loupeReport(
            StavelLoupeBenchDriver::runHugeLine(static_cast<std::size_t>(arguments.number("mebibytes", 10)),
                                                static_cast<int>(arguments.number("rounds", 5))));
    }
    if (arguments.command == "import") {
        return importReport(
            StavelImportBenchDriver::run(items, static_cast<std::size_t>(arguments.number("history", 1000))));
    }
    // The destination has no fallback, so `backup` without `--to` does not match here and ends at
    // the usage text.
    if (arguments.command == "backup" && arguments.values.contains("to")) {
        const std::filesystem::path file = arguments.text("to", "");
        return {{"itemCount", items}, {"backupBytes", StavelImportBenchDriver::writeBackup(file, items)}};
    }
    if (arguments.command == "long") {
        ordered_json report = {{"itemCount", items}};
        // Each operation adds two keys made from its name: one called "undo" would give "undoMs"
        // and "undoStallMs". Names must differ, as a repeated one would overwrite the earlier
        // figures.
        for (const auto& operation : StavelImportBenchDriver::runLongOperations(items)) {
            report[std::string(operation.name) + "Ms"] = operation.ms;
            report[std::string(operation.name) + "StallMs"] = operation.stallMs;
        }
        return report;
    }
    if (arguments.command == "populate") return populate(items, arguments.replace);
    // Reached by an unknown command or a `backup` without its file. The exception type matters:
    // `main` answers `std::invalid_argument` with status 2.
    throw std::invalid_argument(kUsage);
}

}  // namespace
}  // namespace quellio

int main(int argc, char** argv) {
    using namespace quellio;
    // The same memory as the program's.
    processMemory::returnLargeBlocksWhenFreed();
    // Parsed before the application object exists, so a malformed command line gets the usage text
    // even where there is no display. The result holds copies, so it does not matter that
    // `QApplication` may remove arguments it recognises from `argv`.
    const std::optional<Arguments> arguments = parse(argc, argv);
    if (!arguments) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QApplication application(argc, argv);
    // Drivers may close their last window in the middle of a run; by default Qt would then ask the
    // event loop to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        // The report is complete and turned into text before this statement writes anything, so an
        // exception from `run` or `dump` leaves no half-written object.
        std::cout << run(*arguments).dump() << std::endl;
    } catch (const BenchError& error) {
        // The domain and code tell which driver step failed, which the message alone may not.
        std::cerr << error.domain() << " " << error.code() << ": " << error.what() << std::endl;
        return 1;
    } catch (const std::invalid_argument& error) {
        // This handler must stand before the one for `std::exception`, its base class, or a usage
        // error would return 1 instead of 2.
        std::cerr << error.what();
        return 2;
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return 0;
}
