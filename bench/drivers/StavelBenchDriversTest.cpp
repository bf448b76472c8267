// Each benchmark driver once at a small size, for what it reports rather than how fast.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include <QByteArray>
#include <QWidget>

#include "StavelBenchSupport.h"
#include "StavelImportBenchDriver.h"
#include "StavelLoupeBenchDriver.h"
#include "StavelMemoryBenchDriver.h"
#include "StavelOpenBenchDriver.h"
#include "StavelSearchBenchDriver.h"
#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Samples/SyntheticLargeHistory.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

using namespace StavelBenchSupport;

// 366 days come to 31,622,400 seconds, so the span is longer than a calendar year even when that
// year is a leap year.
constexpr double kOneYear = 366 * 24 * 60 * 60;

// Keeps the order of the stages and drops their timings, which differ from run to run and could
// not be compared exactly.
std::vector<std::string> stageNames(const std::vector<StavelSearchBenchDriver::Stage>& stages) {
    std::vector<std::string> names;
    for (const auto& stage : stages) names.push_back(stage.name);
    return names;
}

/// What a folder holds, by name.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // A directory iterator gives no fixed order, so the result suits a check of the count or of
    // emptiness; comparing several names would need a sort first.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

/// Points Qt's temporary folder at a new one while it lives, so that no other test's run is seen.
class TemporaryFolderOverride {
public:
    // The old value and whether there was one are read in the initializers, before the body
    // overwrites the variable.
    TemporaryFolderOverride()
        : previous_(qEnvironmentVariable("TMPDIR")), wasSet_(qEnvironmentVariableIsSet("TMPDIR")) {
        // `QDir::tempPath` reads TMPDIR at each call on Unix, so a `withModel` that starts after
        // this line puts its folder in here.
        qputenv("TMPDIR", folder_.path().c_str());
    }
    // The body runs before the members are destroyed, so TMPDIR has stopped naming the folder by
    // the time `folder_` goes.
    ~TemporaryFolderOverride() {
        // An empty TMPDIR would name no folder at all for the tests that come after.
        if (wasSet_) {
            qputenv("TMPDIR", previous_.toLocal8Bit());
        } else {
            qunsetenv("TMPDIR");
        }
    }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TemporaryFolder folder_;
    QString previous_;
    // Kept apart from `previous_`, whose text alone cannot tell an unset variable from one set to
    // nothing.
    bool wasSet_;
};

// Pins the rank rule of `percentile`: for 20 values the 95th percentile has rank ceil(19) = 19 and
// is 19, while for 10 values rank ceil(9.5) = 10 gives the largest. The median of two values is
// the lower one, since ceil(1) = 1.
TEST(StavelBenchStatistics, TakeTheLowerMiddleAndTheRankOfTheFraction) {
    struct Case {
        int count;
        double median;
        double p95;
    };
    for (const auto& [count, median, p95] :
         {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 1, 2}, Case{10, 5, 10}, Case{20, 10, 19}}) {
        std::vector<double> values;
        // Filled from the highest down, so that the median from `Samples` comes out right only if
        // `stages` sorts its values itself.
        for (int value = count; value >= 1; --value) values.push_back(value);
        Samples samples;
        for (const double value : values) samples.add("stage", value);
        // `percentile` expects an ascending list and does not check for it.
        std::ranges::sort(values);
        EXPECT_EQ(percentile(values, 0.5), median) << count;
        EXPECT_EQ(percentile(values, 0.95), p95) << count;
        // With a count of 0 no sample was added, `stages` returns an empty list, and `front` on
        // that would be undefined.
        if (count > 0) {
            EXPECT_EQ(samples.stages().front().medianMs, median) << count;
        }
    }
}

// The samples sit in a map sorted by name, which alone would give alpha, mid, zeta. The expected
// order differs from that, and the repeated zeta must not be listed twice.
TEST(StavelBenchStatistics, ListStagesInTheOrderOfTheirFirstSample) {
    Samples samples;
    for (const char* stage : {"zeta", "alpha", "zeta", "mid"}) samples.add(stage, 1);
    EXPECT_EQ(stageNames(samples.stages()), (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

// The bytes of the clips run on without a separator, so "ab" and "c" hash like "abc" and only the
// count before the colon differs. With no clips the hash keeps its starting value.
TEST(StavelBenchFingerprint, HashesTheTextsInOrder) {
    const auto clip = [](std::string text) { return makeClipRef(ClipItem{.plainText = std::move(text)}); };
    EXPECT_EQ(fingerprint({}), "0:cbf29ce484222325");
    EXPECT_EQ(fingerprint(std::vector{clip("abc")}), "1:e71fa2190541574b");
    EXPECT_EQ(fingerprint(std::vector{clip("ab"), clip("c")}), "2:e71fa2190541574b");
}

TEST(StavelBenchModel, KeepsItsHistoryWhateverTheClockSaysAndLeavesNoFolder) {
    // Has to exist before `withModel` is called, which asks for the temporary folder once, at its
    // start.
    const TemporaryFolderOverride temporary;
    withModel(100, [&](AppModel& model, TovrelStore&) {
        // The one entry is the folder of the run itself; the store, the settings and the exports
        // lie inside it.
        EXPECT_EQ(namesIn(temporary.path()).size(), 1U);
        // The clips are dated around `referenceDate`, so a limited retention period could delete
        // them here. All 100 stay because `makeModel` saved the setting that keeps history
        // forever.
        model.applyRetentionNow(referenceDate + kOneYear);
        EXPECT_EQ(model.items()->size(), 100U);
    });
    // The body's own exception has to come out of `withModel` with its type unchanged, after the
    // clean-up.
    EXPECT_THROW(withModel(10, [](AppModel&, TovrelStore&) { throw std::runtime_error("body"); }), std::runtime_error);
    // Covers both runs above, the one that returned and the one that threw.
    EXPECT_EQ(namesIn(temporary.path()), std::vector<std::string>{});
}

// The store is already filled with 50 clips when this one is handed over, so finding it at the
// front shows that it was placed ahead of them.
TEST(StavelBenchModel, PutsAClipThatArrivesFirstInTheStrip) {
    withModel(50, [](AppModel& model, TovrelStore&) {
        model.handleCapturedItem(StavelOpenBenchDriver::arrivingClip(0));
        EXPECT_EQ(model.stripDisplayItems()->front()->plainText, "Arrived while hidden 0");
    });
}

TEST(StavelBenchModel, SeesTheStripCatchUpWithASearchThatEndsInABlank) {
    withModel(50, [](AppModel& model, TovrelStore&) {
        // Local to the body, so the window and the overlay in it are destroyed before `withModel`
        // takes down the model they were built on.
        const std::unique_ptr<QWidget> window = makeOffscreenStavelWindow(model);
        window->show();
        StavelCardStripNSView* strip = settleAndFindStrip(*window);
        // A failed `ASSERT_NE` returns from the lambda only, so `withModel` still cleans up behind
        // it.
        ASSERT_NE(strip, nullptr);
        // The blank at the end is the point of the test: the strip's snapshot holds "budget", and
        // the wait succeeds only because it trims the expected text too.
        model.setSearchText("budget ");
        EXPECT_TRUE(waitForStrip(*window, *strip, "budget "));
        window->close();
    });
}

TEST(StavelBenchDrivers, SearchFindsThePlantedWordAndTimesEveryStage) {
    // Count, date and seed are the values `makeModel` passes when it populates a store, so the
    // summary tells how many hits to expect without fixing a number in the test.
    const auto summary = SyntheticLargeHistory::makeItems(300, referenceDate, kHistorySeed).summary;
    const auto report = StavelSearchBenchDriver::runSearchKeystrokes(300, {"budget"}, 2);
    EXPECT_EQ(report.itemCount, 300);
    EXPECT_EQ(report.typed, "budget");
    EXPECT_EQ(report.matchesAfterTyping, summary.budgetHits);
    // A fingerprint starts with the number of clips and a colon, so this checks the number of
    // results a second way.
    EXPECT_TRUE(report.resultFingerprint.starts_with(std::to_string(summary.budgetHits) + ":"));
    ASSERT_EQ(report.words.size(), 1u);
    EXPECT_EQ(report.words[0].resultFingerprint, report.resultFingerprint);
    // With a single word the median over the words is that word's own percentile.
    EXPECT_EQ(report.keystrokeP95MedianOverWordsMs, report.words[0].keystrokeP95Ms);
    EXPECT_EQ(
        stageNames(report.stages),
        (std::vector<std::string>{"model_filter", "model_strip_entries", "model_quick_filters", "model_selection_check",
                                  "stavel_keystroke", "stavel_keystroke_query", "stavel_keystroke_strip_update",
                                  "stavel_keystroke_paint", "stavel_clear_search"}));

    // With 0 as the last argument no stage gets a sample, so the list of stages must be empty
    // rather than filled with zero timings.
    const auto none = StavelSearchBenchDriver::runSearchKeystrokes(20, {"budget"}, 0);
    EXPECT_TRUE(none.stages.empty());
    EXPECT_EQ(none.matchesAfterTyping, 0);
    EXPECT_EQ(none.resultFingerprint, "");
}

TEST(StavelBenchDrivers, SearchTypesEachWordOnceAndReportsTheMedianOfTheirPercentiles) {
    const auto summary = SyntheticLargeHistory::makeItems(300, referenceDate, kHistorySeed).summary;
    const auto report = StavelSearchBenchDriver::runSearchKeystrokes(300, {"zephyr", "budget", "invoice"}, 1);
    EXPECT_EQ(report.typed, "zephyr,budget,invoice");
    ASSERT_EQ(report.words.size(), 3u);
    EXPECT_EQ(report.words[0].matchesAfterTyping, summary.zephyrHits);
    EXPECT_EQ(report.words[1].matchesAfterTyping, summary.budgetHits);
    // The fingerprint of the whole report is that of the word typed last, here "invoice".
    EXPECT_EQ(report.resultFingerprint, report.words[2].resultFingerprint);
    std::vector<double> p95s;
    for (const auto& word : report.words) p95s.push_back(word.keystrokeP95Ms);
    std::ranges::sort(p95s);
    // Three sorted values have their median at index 1, as ceil(0.5 × 3) − 1 = 1.
    EXPECT_EQ(report.keystrokeP95MedianOverWordsMs, p95s[1]);
}

TEST(StavelBenchDrivers, LoupeGoesToTheEndOfTheWholeLine) {
    const auto report = StavelLoupeBenchDriver::runHugeLine(1, 1);
    // 1u << 20 is 1,048,576 bytes, one mebibyte.
    EXPECT_EQ(report.textBytes, 1u << 20);
    std::vector<std::string> names;
    // The outer loop runs over the suffixes, so the five stages of one text stay together and 15
    // names come out in all.
    for (const std::string suffix : {"", "_base64", "_numbers"}) {
        for (const char* stage :
             {"loupe_open", "loupe_to_end", "loupe_to_start", "loupe_laid_out_ahead", "loupe_to_end_laid_out"}) {
            names.push_back(stage + suffix);
        }
    }
    EXPECT_EQ(stageNames(report.stages), names);
    ASSERT_EQ(report.footprintLaidOutBytes.size(), 3u);
    for (const auto& [name, bytes] : report.footprintLaidOutBytes) EXPECT_GT(bytes, 0u) << name;
}

TEST(StavelBenchDrivers, OpenMeasuresEveryOpeningBesideTheBareWindow) {
    const auto report = StavelOpenBenchDriver::run(100, 3, true, 2);
    EXPECT_EQ(report.itemCount, 105);
    EXPECT_EQ(report.opens, 3);
    // Durations depend on the machine, so this test checks only that they are positive and stand
    // in the right order to each other.
    for (const double time : {report.firstCommitMs, report.commitMedianMs, report.bareCommitMedianMs,
                              report.captureMedianMs, report.captureStoreMedianMs}) {
        EXPECT_GT(time, 0);
    }
    EXPECT_LE(report.showMedianMs, report.commitMedianMs);

    // From the key, with the peer's window in front: both windows painted, and the panel not before the key.
    EXPECT_EQ(report.keyOpens, 2);
    EXPECT_GT(report.keyFirstPaintMedianMs, 0);
    // The two are equal when the openings had a single paint each, so only an earlier last paint
    // is wrong.
    EXPECT_GE(report.keyLastPaintMedianMs, report.keyFirstPaintMedianMs);
    EXPECT_GT(report.bareKeyLastPaintMedianMs, 0);
    EXPECT_GE(report.keyPaintsMedian, 1);
    EXPECT_GE(report.bareKeyPaintsMedian, 1);

    // Asking for no openings of either kind must still give a report, with both counts at 0.
    const auto none = StavelOpenBenchDriver::run(20, 0, false, 0);
    EXPECT_EQ(none.opens, 0);
    EXPECT_EQ(none.keyOpens, 0);
}

TEST(StavelBenchDrivers, MemoryReadsEveryStageInOrder) {
    std::vector<std::string> seen;
    // The labels are gathered in the callback, so the order compared below is the order in which
    // the readings were handed over.
    const auto report = StavelMemoryBenchDriver::runAfterUse(
        100, "zephyr", 5, 1, 0,
        [&](const StavelMemoryBenchDriver::Reading& reading) { seen.push_back(reading.label); });
    // The labels carry figures of the run, such as the 3 images previewed, so changing the
    // arguments above can change these texts as well.
    EXPECT_EQ(seen, (std::vector<std::string>{"idle (Stavel built, hidden)", "Stavel open", "after one search",
                                              "after previewing 3 images", "search cleared, Stavel hidden", "0 s later",
                                              "after reading text out of 1 images", "0 s later (after OCR)"}));
    EXPECT_EQ(report.itemCount, 100);
    EXPECT_EQ(report.imagesPreviewed, 3);
    EXPECT_EQ(report.ocrImagesRead, 1);
    EXPECT_EQ(report.ocrImagesRecognized, 1);
    for (const auto& reading : report.readings) EXPECT_GT(reading.physFootprintBytes, 0U) << reading.label;
}

TEST(StavelBenchDrivers, ImportReplacesTheHistoryAndItsUndoBringsItBack) {
    const auto report = StavelImportBenchDriver::run(300, 20);
    EXPECT_EQ(report.importedCount, 300U);
    EXPECT_GT(report.backupBytes, 0U);
    EXPECT_GT(report.readMs, 0);
    EXPECT_GT(report.replaceMs, 0);
    // The total may hold work outside the two steps, hence at least their sum and not equal to it.
    EXPECT_GE(report.totalMs, report.readMs + report.replaceMs);
    EXPECT_GE(report.longestStallMs, std::max(report.readStallMs, report.replaceStallMs));
    for (const double stall : {report.readStallMs, report.replaceStallMs, report.undoStallMs}) EXPECT_GT(stall, 0);
    // One millisecond of slack is allowed between the stall and the step it belongs to.
    EXPECT_LE(report.replaceStallMs, report.replaceMs + 1) << "each step's stall is measured over that step";
    EXPECT_GT(report.undoMs, 0);
    EXPECT_GE(report.peakResidentBytes, report.residentBeforeBytes);
    EXPECT_GT(report.databaseBytesAfterImport, report.databaseBytesBefore);
    EXPECT_GT(report.footprintAfterUndoBytes, 0U);
}

/// A home of its own for `quellio-bench populate`, which fills the program's store and settings in it.
class PopulatedHome {
public:
    // Has to match the XDG_DATA_HOME that `populate` sets, as `settings` has to match its
    // XDG_CONFIG_HOME; otherwise the checks would look where the program never writes.
    std::filesystem::path store() const { return folder_ / "data" / "Quellio"; }
    std::filesystem::path settings() const { return folder_ / "config" / "Quellio" / "defaults.json"; }

    CommandResult populate(std::vector<std::string> flags = {}) const {
        std::vector<std::string> command{builtProgram("quellio-bench").string(), "populate", "--items", "20"};
        command.insert(command.end(), flags.begin(), flags.end());
        const std::string home = folder_.path().string();
        // XDG paths take precedence over the defaults below HOME, so all three point into the
        // folder; HOME alone would not be enough where the session sets the others.
        return runCommand(
            command, {.environment = {
                          {"HOME", home}, {"XDG_DATA_HOME", home + "/data"}, {"XDG_CONFIG_HOME", home + "/config"}}});
    }

    // Opens the store afresh for each count and lets go of it at the end of the statement, so the
    // count is what the child process left on disk.
    std::size_t storedClipCount() const { return TovrelStore(store()).fetchAllItems().size(); }

private:
    TemporaryFolder folder_;
};

// In a person's own session the home is theirs: their history and settings must not become the benchmark's.
TEST(StavelBenchPopulate, LeavesAHomeWithAStoreOrSettingsAloneUnlessToldToReplaceThem) {
    // Kept as exact text, so that a refusal can be shown to leave the file as it was, byte for
    // byte, and a replacement to change it.
    const std::string settings = R"({"app.quellio.Quellio.settings.v1":"{\"panelHeight\":300}"})";
    for (const bool hasStore : {false, true}) {
        for (const bool hasSettings : {false, true}) {
            SCOPED_TRACE(text::concat("store ", hasStore, ", settings ", hasSettings));
            const PopulatedHome home;
            // The store is a temporary that is gone at the end of this statement, before the child
            // process looks at the same folder.
            if (hasStore) TovrelStore(home.store()).createManualTextItem("mine");
            if (hasSettings) writeFile(home.settings(), settings);
            const CommandResult refused = home.populate();
            // The one combination of the four in which nothing is in the way: the command succeeds
            // without the flag, and there is no refusal to look at.
            if (!hasStore && !hasSettings) {
                EXPECT_EQ(refused.status, 0) << refused.errors;
                EXPECT_EQ(home.storedClipCount(), 20U);
                EXPECT_TRUE(exists(home.settings()));
                continue;
            }
            EXPECT_EQ(refused.status, 1);
            EXPECT_THAT(refused.errors, testing::HasSubstr("give --replace to replace it"));
            // The message must name each thing that is in the way and must not name one that is
            // absent.
            const auto mentions = [&](const std::filesystem::path& path) {
                return refused.errors.find(path.string()) != std::string::npos;
            };
            EXPECT_EQ(mentions(home.store() / "quellio.sqlite"), hasStore);
            EXPECT_EQ(mentions(home.settings()), hasSettings);
            // Also shows that a refused run creates nothing: what was missing before is still
            // missing.
            EXPECT_EQ(exists(home.store() / "quellio.sqlite"), hasStore);
            EXPECT_EQ(exists(home.settings()), hasSettings);
            if (hasStore) {
                EXPECT_EQ(home.storedClipCount(), 1U);
            }
            if (hasSettings) {
                EXPECT_EQ(readFile(home.settings()), settings);
            }

            const CommandResult replaced = home.populate({"--replace"});
            EXPECT_EQ(replaced.status, 0) << replaced.errors;
            // Where a store already held one clip the count is 1 + 20 = 21, otherwise the 20 asked
            // for.
            EXPECT_EQ(home.storedClipCount(), hasStore ? 21U : 20U);
            EXPECT_NE(readFile(home.settings()), settings);
        }
    }
}

TEST(OCRCorpus, DrawsTheSameLinesForAnIndexAndCountsTwelveWordsAsRead) {
    const std::vector<std::string> lines = OCRCorpus::lines(0);
    ASSERT_EQ(lines.size(), 34U);
    // The index counts from 0 and the heading from 1.
    EXPECT_EQ(lines.front(), "Report number 1");
    EXPECT_EQ(OCRCorpus::lines(0), lines);
    const std::vector<std::string>& words = OCRCorpus::words;
    // Joins the first `count` words of the corpus with blanks; the corpus must hold at least that
    // many.
    const auto textOf = [&](std::size_t count) {
        return text::joined(std::vector(words.begin(), words.begin() + static_cast<long>(count)), " ");
    };
    // Eleven words are one short of the threshold. The twelve below are in upper case, which shows
    // that case does not matter.
    EXPECT_FALSE(OCRCorpus::isRecognized(textOf(11)));
    EXPECT_TRUE(OCRCorpus::isRecognized(text::uppercased(textOf(12))));
}

}  // namespace
}  // namespace quellio
