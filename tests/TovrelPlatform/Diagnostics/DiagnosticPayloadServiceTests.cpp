/*
 * Checks the path of a crash or hang from its text record to the JSON payload handed to a
 * subscriber. The record tests parse fixed texts and the records left by a program that really
 * crashes. The service tests use the shared service with a folder of their own, where old records
 * are delivered on subscribing and a watched main loop is blocked to provoke a hang. Payloads may
 * arrive on another thread, so the fixture guards them with a mutex.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <csignal>
#include <mutex>
#include <set>
#include <thread>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"
#include "Support/Core/Wait.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelPlatform/Diagnostics/DiagnosticPayloadService.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

// The lines that crash and hang records have in common; a kind and its own lines follow.
constexpr std::string_view kHeader =
    "quellio-record 1\nversion 2.1\nbuild 305\nos 12.5.0\narch x86_64\n"
    "executable /opt/quellio/bin/quellio\nuuid 41D3DED3-F2DB-E9A4-2CB3-C6569BAB29DC\n";

// The four frames fall in the program, in a library, in a mapping without a file and in no mapping
// at all, so each way of resolving an address is taken once.
const std::string kCrashRecord = std::string(kHeader) +
                                 "kind crash\ntime 1736119800.125\nsignal 11\ncode 1\nframes\n"
                                 "0x55550000123a\n0x7f0000001100\n0x7f0000100010\n0x1234\n"
                                 "maps\n"
                                 "555500000000-555500010000 r-xp 00001000 08:01 42   /opt/quellio/bin/quellio\n"
                                 "7f0000000000-7f0000010000 r-xp 00000000 08:01 43   "
                                 "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2\n"
                                 "7f0000100000-7f0000101000 rw-p 00000000 00:00 0 \n";

// A text that is no record gives a null value, which is why the tests check is_object() before
// they look inside.
Json payloadOf(std::string_view record) {
    const std::optional<Bytes> payload = DiagnosticPayloadService::payloadOfRecord(record);
    return payload ? parseJson(*payload) : Json();
}

TEST(CrashRecords, ACrashBecomesAPayloadThatNamesFilesButNoPaths) {
    const Json payload = payloadOf(kCrashRecord);
    ASSERT_TRUE(payload.is_object()) << kCrashRecord;
    EXPECT_EQ(payload["timeStampBegin"], "2025-01-05T23:30:00.125Z");
    const Json& crash = payload["crashDiagnostics"].at(0);
    EXPECT_EQ(crash["diagnosticMetaData"], Json({{"appVersion", "2.1"},
                                                 {"appBuildVersion", "305"},
                                                 {"osVersion", "12.5.0"},
                                                 {"platformArchitecture", "x86_64"},
                                                 {"signal", 11},
                                                 {"exceptionCode", 1}}));
    const Json& stack = crash["callStackTree"]["callStacks"].at(0);
    EXPECT_EQ(stack["threadAttributed"], true);

    // The stack is nested rather than listed: each frame holds the next one as its first subframe,
    // in the order of the record.
    const Json& own = stack["callStackRootFrames"].at(0);
    EXPECT_EQ(own["binaryName"], "Quellio");
    EXPECT_EQ(own["binaryUUID"], "41D3DED3-F2DB-E9A4-2CB3-C6569BAB29DC");
    // The distance from the start of the mapping plus the mapping's offset in the file:
    // 0x55550000123a - 0x555500000000 = 0x123a, and with 0x1000 this makes 0x223a.
    EXPECT_EQ(own["offsetIntoBinaryTextSegment"], 0x123a + 0x1000);
    const Json& library = own["subFrames"].at(0);
    // The name is cut after the first number, so libQt6Core.so.6.4.2 becomes libQt6Core.so.6.
    EXPECT_EQ(library["binaryName"], "libQt6Core.so.6");
    EXPECT_EQ(library["offsetIntoBinaryTextSegment"], 0x1100);
    const Json& anonymous = library["subFrames"].at(0);
    EXPECT_FALSE(anonymous.contains("binaryName"));
    EXPECT_EQ(anonymous["offsetIntoBinaryTextSegment"], 0x10);
    // 0x1234 lies in none of the mapped ranges, so it has no offset, yet the frame itself is kept.
    const Json& unmapped = anonymous["subFrames"].at(0);
    EXPECT_FALSE(unmapped.contains("offsetIntoBinaryTextSegment"));
    EXPECT_FALSE(unmapped.contains("subFrames"));

    const std::string text = writeJson(payload);
    // Folder names can tell about a user, so no part of the paths may be left anywhere in the
    // payload.
    EXPECT_EQ(text.find("opt"), std::string::npos) << text;
    EXPECT_EQ(text.find("usr"), std::string::npos) << text;
}

TEST(CrashRecords, AHangKeepsItsDurationAndOtherTextsAreNoRecords) {
    const Json payload = payloadOf(std::string(kHeader) + "kind hang\ntime 1736119800\nduration 3250\n");
    ASSERT_TRUE(payload.is_object());
    const Json& hang = payload["hangDiagnostics"].at(0);
    EXPECT_EQ(hang["diagnosticMetaData"]["hangDuration"], "3250 ms");
    // A hang recorded without frames still has the list of stacks, but empty.
    EXPECT_EQ(hang["callStackTree"]["callStacks"], Json::array());
    // An empty text, a kind without the header and an unknown kind are each refused.
    for (const std::string& text :
         {std::string(), std::string("kind crash\n"), std::string(kHeader) + "kind other\n"}) {
        EXPECT_EQ(DiagnosticPayloadService::payloadOfRecord(text), std::nullopt) << text;
    }
}

TEST(CrashRecords, AProgramThatCrashesLeavesOneRecordAndDiesByItsSignal) {
    const std::pair<std::string, int> crashes[] = {{"fault", SIGSEGV}, {"throw", SIGABRT}};
    for (const auto& [how, signal] : crashes) {
        const TemporaryFolder folder;
        ChildProcess crasher({builtProgram("peer-Crasher").string(), folder.path().string(), how});
        // A program ended by a signal is reported as 128 plus its number, 139 for SIGSEGV and 134
        // for SIGABRT. Writing the record must not turn the crash into an ordinary exit.
        ASSERT_EQ(crasher.wait(), 128 + signal) << how;

        std::vector<fs::path> records;
        for (const auto& entry : fs::directory_iterator(folder.path())) records.push_back(entry.path());
        ASSERT_EQ(records.size(), 1u) << how;
        EXPECT_THAT(records.front().filename().string(), testing::MatchesRegex("crash-[0-9]+-[0-9]+\\.record"));
        // Only the owner may read a record, which holds memory addresses and file paths.
        EXPECT_EQ(fs::status(records.front()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

        const Json payload = payloadOf(readFile(records.front()));
        ASSERT_TRUE(payload.is_object()) << how;
        const Json& crash = payload["crashDiagnostics"].at(0);
        EXPECT_EQ(crash["diagnosticMetaData"]["signal"], signal);
        EXPECT_EQ(crash["callStackTree"]["callStacks"].at(0)["callStackRootFrames"].at(0)["binaryName"], "Quellio");
        // An uncaught exception ends in SIGABRT, and its type is known in that case alone.
        if (signal == SIGABRT) {
            EXPECT_EQ(crash["diagnosticMetaData"]["exceptionReason"]["className"], "std::out_of_range");
        }
    }
}

// Subscribes to the shared service with a fresh folder for each test and collects what it
// delivers.
class DiagnosticPayloadServiceTest : public testing::Test {
protected:
    // The service outlives the test and its callback uses this object. Unsubscribing here comes
    // before the members are destroyed, so no late payload can reach them.
    ~DiagnosticPayloadServiceTest() override { DiagnosticPayloadService::shared().unsubscribe(); }

    void subscribe() {
        // Set before subscribing and kept short, so that a block of 1.5 seconds clearly counts as
        // a hang.
        DiagnosticPayloadService::shared().setHangThreshold(0.5);
        DiagnosticPayloadService::shared().subscribe(records, [this](const std::vector<Bytes>& payloads) {
            const std::lock_guard lock(mutex);
            received.insert(received.end(), payloads.begin(), payloads.end());
        });
    }
    // Returns a copy made under the lock, so that a test can read it while more payloads arrive.
    std::vector<Bytes> delivered() {
        const std::lock_guard lock(mutex);
        return received;
    }
    std::vector<fs::path> recordFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(records)) files.push_back(entry.path());
        return files;
    }

    // Must stay above records, which is initialised from it. The subfolder itself is not created
    // here.
    TemporaryFolder folder;
    const fs::path records = folder / "Crash Records";
    std::mutex mutex;
    std::vector<Bytes> received;
};

TEST_F(DiagnosticPayloadServiceTest, DeliversTheRecordsOfEarlierRunsOnce) {
    fs::create_directory(records);
    writeFile(records / "crash-1736119800-77.record", kCrashRecord);
    writeFile(records / "notes.txt", "not a record");
    subscribe();
    // Checked without waiting: old records are delivered before subscribe() returns.
    ASSERT_EQ(delivered().size(), 1u);
    EXPECT_EQ(delivered().front(), DiagnosticPayloadService::payloadOfRecord(kCrashRecord));
    // A delivered record is removed, while a file that is no record stays where it is.
    EXPECT_THAT(recordFiles(), testing::ElementsAre(records / "notes.txt"));
    // The folder was made beforehand with default permissions, so subscribing has to narrow them.
    EXPECT_EQ(fs::status(records).permissions(), fs::perms::owner_all);

    DiagnosticPayloadService::shared().unsubscribe();
    subscribe();
    // Still the one payload from before; a second delivery would make it two.
    EXPECT_EQ(delivered().size(), 1u);
}

TEST_F(DiagnosticPayloadServiceTest, ABlockedMainLoopIsAHangAndASuspendedProcessIsNot) {
    subscribe();
    EXPECT_FALSE(DiagnosticPayloadService::shared().isWatchingMainLoop());  // not before the loop has turned
    ASSERT_TRUE(waitUntil([] { return DiagnosticPayloadService::shared().isWatchingMainLoop(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the main loop is blocked on purpose
    ASSERT_TRUE(waitUntil([&] { return !delivered().empty(); }));
    const Json hang = parseJson(delivered().front())["hangDiagnostics"].at(0);
    const std::string duration = hang["diagnosticMetaData"]["hangDuration"];
    // stoi stops at the unit, so "1500 ms" reads as 1500. The bound lies below the 1500 ms of
    // sleep to leave room for a block noticed late.
    EXPECT_GE(std::stoi(duration), 1000) << duration;
    // The blocked thread's stack, taken while it was blocked: our own frames and the system's sleep.
    std::set<std::string> binaries;
    const auto& stacks = hang["callStackTree"]["callStacks"];
    ASSERT_EQ(stacks.size(), 1u) << hang.dump();
    // Follows the first subframe down to the innermost level; the pointers stay valid because they
    // point into hang, which is not changed.
    for (const Json* frame = &stacks[0]["callStackRootFrames"].at(0); frame;
         frame = frame->contains("subFrames") ? &(*frame)["subFrames"][0] : nullptr) {
        binaries.insert(frame->value("binaryName", ""));
    }
    EXPECT_TRUE(binaries.contains("Quellio")) << hang.dump();
    EXPECT_TRUE(binaries.contains("libc.so.6")) << hang.dump();
    EXPECT_THAT(recordFiles(), testing::IsEmpty());

    // The whole process stops for longer than a hang takes, and goes on.
    const std::string pid = std::to_string(getpid());
    // SIGSTOP halts every thread of this process, the watching one included, so the shell has to
    // be a separate process that wakes it again. The 2.5 seconds are five times the threshold.
    ChildProcess suspender({"sh", "-c", "kill -STOP " + pid + "; sleep 2.5; kill -CONT " + pid});
    ASSERT_EQ(suspender.wait(), 0);
    // This wait is meant to run out: it gives a wrongly reported hang 1.5 seconds to appear.
    EXPECT_FALSE(waitUntil([&] { return delivered().size() > 1; }, 1.5));
    EXPECT_THAT(recordFiles(), testing::IsEmpty());
}

}  // namespace
}  // namespace quellio
