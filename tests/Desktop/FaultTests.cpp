#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/TestImages.h"
#include "Support/UserInput.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

/// The rounds of a run; a long run sets QUELLIO_KILL_ROUNDS, such as 200.
int killRounds() {
    const char* rounds = std::getenv("QUELLIO_KILL_ROUNDS");
    return rounds ? std::atoi(rounds) : 3;
}

/// What tells one clip from another in the store: its image, or else its text.
std::string identity(const StoredClip& clip) {
    return clip.imageFilename ? "image " + *clip.imageFilename : clip.plainText;
}

std::string integrityOf(const fs::path& storeFolder) {
    const CommandResult result =
        runCommand({"sqlite3", (storeFolder / "quellio.sqlite").string(), "PRAGMA integrity_check;"});
    return result.output + result.errors;
}

/// What an outside reader has seen stored, and so may expect to find after any crash. A deletion that the test asks
/// for takes the newest clip, or one that arrives before it is carried out: from then on, those may be gone.
class Acknowledged {
public:
    void look(const std::vector<StoredClip>& clips) {
        for (const StoredClip& clip : clips) seen_.try_emplace(identity(clip), clip.createdAt);
    }

    void deletionIsComing(const std::vector<StoredClip>& clips) {
        if (!clips.empty()) mayBeGoneFrom_ = std::min(mayBeGoneFrom_, clips.front().createdAt);
    }

    /// The clips that must still be there, by their identity.
    std::vector<std::string> kept() const {
        std::vector<std::string> identities;
        for (const auto& [name, createdAt] : seen_) {
            if (createdAt < mayBeGoneFrom_) identities.push_back(name);
        }
        return identities;
    }

    /// What is stored now becomes the new baseline.
    void settle(const std::vector<StoredClip>& clips) {
        seen_.clear();
        mayBeGoneFrom_ = std::numeric_limits<double>::infinity();
        look(clips);
    }

private:
    std::map<std::string, double> seen_;
    double mayBeGoneFrom_ = std::numeric_limits<double>::infinity();
};

void expectSoundStore(const QuellioHome& home, const Acknowledged& acknowledged, int round) {
    EXPECT_EQ(integrityOf(home.storeFolder()), "ok\n") << "round " << round;
    const std::vector<StoredClip> clips = storedClips(home.storeFolder());
    std::set<std::string> stored;
    for (const StoredClip& clip : clips) {
        stored.insert(identity(clip));
        if (!clip.imageFilename) continue;
        std::error_code error;
        EXPECT_GT(fs::file_size(home.storeFolder() / "Images" / *clip.imageFilename, error), 0U)
            << "round " << round << ": a row without its image " << *clip.imageFilename;
    }
    for (const std::string& name : acknowledged.kept()) {
        EXPECT_TRUE(stored.contains(name)) << "round " << round << ": lost " << name;
    }
}

/// One user at work: copies of text and pictures, and deletions with their undo through the panel's keys.
class Stream {
public:
    Stream(RunningQuellio& quellio, const EditorWindow& editor, Acknowledged& acknowledged, std::mt19937& random)
        : quellio_(quellio), editor_(editor), acknowledged_(acknowledged), random_(random) {}

    void step(int round, int index) {
        const std::string name = "round " + std::to_string(round) + " copy " + std::to_string(index);
        switch (std::uniform_int_distribution(0, 5)(random_)) {
            case 0:
            case 1:
            case 2: copyWithXclip(name); break;
            case 3: copyWithXclip(encodedImage(filledImage({24, 16}, colorOf(round, index))), "image/png"); break;
            default: deleteNewest(std::uniform_int_distribution(0, 1)(random_) == 1); break;
        }
        acknowledged_.look(quellio_.clips());
    }

private:
    /// Each picture is new: a picture copied again would move its older clip to the front, in reach of a deletion.
    static QColor colorOf(int round, int index) {
        const int number = round * 1000 + index;
        return QColor::fromRgb(number & 0xff, (number >> 8) & 0xff, (number >> 16) & 0xff);
    }

    void deleteNewest(bool undoes) {
        userInput::press("super+shift+v");
        if (!waitUntil([&] { return !editor_.hasKeyboard() || !quellio_.process().isRunning(); })) return;
        acknowledged_.deletionIsComing(quellio_.clips());
        userInput::press("Delete");
        if (undoes) userInput::press("ctrl+z");
        userInput::press("Escape");
    }

    RunningQuellio& quellio_;
    const EditorWindow& editor_;
    Acknowledged& acknowledged_;
    std::mt19937& random_;
};

TEST(DesktopFaults, AKillAtAnyMomentLeavesASoundStoreWithEveryAcknowledgedClipAndItsImage) {
    const QuellioHome home;
    const EditorWindow editor;
    Acknowledged acknowledged;
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    const int rounds = killRounds();
    for (int round = 0; round <= rounds; ++round) {
        editor.activate();
        RunningQuellio quellio(home);
        ASSERT_TRUE(quellio.waitUntilCapturing()) << "round " << round << ": " << quellio.errors();
        if (round > 0) expectSoundStore(home, acknowledged, round);
        if (testing::Test::HasFailure() || round == rounds) break;
        acknowledged.settle(quellio.clips());

        const auto moment = std::chrono::milliseconds(std::uniform_int_distribution(0, 2500)(random));
        const pid_t pid = quellio.process().pid();
        std::jthread killer([pid, moment] {
            std::this_thread::sleep_for(moment);
            ::kill(pid, SIGKILL);
        });
        Stream stream(quellio, editor, acknowledged, random);
        for (int index = 0; quellio.process().isRunning(); ++index) stream.step(round, index);
        ASSERT_EQ(quellio.waitForExit(), 128 + SIGKILL);
    }
}

}  // namespace
}  // namespace quellio
