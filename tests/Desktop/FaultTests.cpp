#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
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
#include "Support/XServer.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

/// The rounds of a run; a long run sets QUELLIO_KILL_ROUNDS, such as 200.
int killRounds() {
    const char* rounds = std::getenv("QUELLIO_KILL_ROUNDS");
    return rounds ? std::atoi(rounds) : 3;
}

/// The seed of the random choices: new for each run, or the one that QUELLIO_KILL_SEED gives to run a failure again.
unsigned killSeed() {
    const char* seed = std::getenv("QUELLIO_KILL_SEED");
    return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : std::random_device()();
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
/// for takes the clip selected as the panel opens, the newest then; a clip stored while the panel is open leaves the
/// selection where it is. So what was newest before the hot key, and whatever came after it, may be gone from then on.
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

/// A small file system of its own at `folder` while it lives, as a disk that fills up. Mounting needs root; the end is
/// lazy, so that a program left inside cannot keep it.
class SmallDisk {
public:
    SmallDisk(fs::path folder, std::size_t bytes) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        isMounted_ = run({"mount", "-t", "tmpfs", "-o", "size=" + std::to_string(bytes) + ",mode=0700", "tmpfs"});
    }
    ~SmallDisk() {
        if (isMounted_) run({"umount", "--lazy"});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return isMounted_; }
    /// Writes a file until the disk is full, and answers it.
    fs::path fill() const {
        const fs::path ballast = folder_ / "ballast";
        const Bytes block(64 * 1024, 'b');
        std::ofstream file(ballast, std::ios::binary);
        while (fs::space(folder_).available >= block.size() && file.write(block.data(), std::ssize(block)))
            file.flush();
        return ballast;
    }
    [[nodiscard]] bool setReadOnly(bool isReadOnly) const {
        return run({"mount", "-o", isReadOnly ? "remount,ro" : "remount,rw"});
    }
    /// A folder inside turns read-only, while the files that the program holds open stay writable.
    [[nodiscard]] bool setReadOnly(const fs::path& inside, bool isReadOnly) const {
        if (!isReadOnly) return runCommand({"umount", inside.string()}).status == 0;
        return runCommand({"mount", "--bind", inside.string(), inside.string()}).status == 0 &&
               runCommand({"mount", "-o", "remount,bind,ro", inside.string()}).status == 0;
    }

private:
    bool run(std::vector<std::string> command) const {
        command.push_back(folder_.string());
        return runCommand(command).status == 0;
    }

    fs::path folder_;
    bool isMounted_ = false;
};

/// A system tray in the top right corner of the screen, as a desktop panel has one.
const std::vector<std::string> kTray = {"trayer", "--edge",  "top", "--align",  "right", "--widthtype",
                                        "pixel",  "--width", "200", "--height", "24"};

bool hasIconInTray() {
    return outputOf({"xwininfo", "-tree", "-name", "panel"}).find("(\"quellio\"") != std::string::npos;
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
        // Read before the hot key: the panel selects the newest clip as it opens, and one stored after that takes the
        // front of the store but not the selection.
        acknowledged_.deletionIsComing(quellio_.clips());
        userInput::press("super+shift+v");
        if (!waitUntil([&] { return !editor_.hasKeyboard() || !quellio_.process().isRunning(); })) return;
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
    const unsigned seed = killSeed();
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

TEST(DesktopFaults, TheDataFolderRemovedWhileRunningIsMadeAgainAndLosesNoLaterCopy) {
    const QuellioHome home;
    const auto imageFiles = [&] {
        const fs::path images = home.storeFolder() / "Images";
        return exists(images) ? std::distance(fs::directory_iterator(images), {}) : 0;
    };
    {
        RunningQuellio quellio(home);
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
        copyWithXclip(encodedImage(noiseImage({32, 24})), "image/png");
        ASSERT_TRUE(waitUntil([&] { return imageFiles() == 1; })) << quellio.errors();
        ASSERT_TRUE(quellio.copyUntilStored("before the removal"));
        fs::remove_all(home.storeFolder());
        ASSERT_TRUE(quellio.copyUntilStored("after the removal")) << quellio.errors();
        EXPECT_TRUE(quellio.waitForClip("before the removal")) << "written back";
        const auto pictures = std::ranges::count_if(
            quellio.clips(), [](const StoredClip& clip) { return clip.kind == "image" && !clip.imageFilename; });
        EXPECT_EQ(pictures, 1) << "the lost picture, which no clip names any more";
        EXPECT_EQ(countOf(quellio.errors(), "pictures lost with it: 1"), 1U);

        fs::remove_all(home.storeFolder() / "Images");
        copyWithXclip(encodedImage(noiseImage({64, 48})), "image/png");
        EXPECT_TRUE(waitUntil([&] { return imageFiles() == 1; })) << quellio.errors();
        quellio.process().signal(SIGTERM);
        ASSERT_EQ(quellio.waitForExit(), 0);
    }
    RunningQuellio again(home);
    ASSERT_TRUE(again.waitUntilCapturing()) << again.errors();
    std::set<std::string> kept;
    for (const StoredClip& clip : again.clips()) kept.insert(identity(clip));
    EXPECT_TRUE(kept.contains("before the removal"));
    EXPECT_TRUE(kept.contains("after the removal"));
    EXPECT_EQ(imageFiles(), 1);
}

TEST(DesktopFaults, AFullOrReadOnlyStoreIsToldLosesNothingAndCaptureGoesOnWithRoomAgain) {
    const QuellioHome home;
    const SmallDisk disk(home.storeFolder(), 4 * 1024 * 1024);
    if (!disk.isMounted()) GTEST_SKIP() << "mounting a small disk needs root";
    const EditorWindow editor;
    std::optional<RunningQuellio> quellio(home);
    ASSERT_TRUE(quellio->waitUntilCapturing()) << quellio->errors();
    const auto images = [&] { return std::ranges::count(quellio->clips(), "image", &StoredClip::kind); };
    const auto failures = [&] { return countOf(quellio->errors(), "Failed to save image: "); };
    // Answers whether the picture was stored, once it was or its failure was told.
    const auto copyImage = [&](QColor color) {
        const auto before = images();
        const std::size_t failed = failures();
        copyWithXclip(encodedImage(filledImage({40, 30}, color)), "image/png");
        return waitUntil([&] { return images() > before || failures() > failed; }) && images() > before;
    };
    ASSERT_TRUE(copyImage(Qt::red));
    const auto kept = [&] {
        std::vector<std::string> identities;
        for (const StoredClip& clip : quellio->clips()) identities.push_back(identity(clip));
        return identities;
    };
    const std::vector<std::string> before = kept();

    const fs::path ballast = disk.fill();
    int copy = 0;
    ASSERT_TRUE(waitUntil([&] {
        copyWithXclip("on a full disk " + std::to_string(copy++) + std::string(16 * 1024, '.'));
        return waitUntil([&] { return quellio->errors().find("Failed to save clip: ") != std::string::npos; }, 0.5);
    })) << quellio->errors();
    // What the person reads: in plain words, with what became of the copy; the system's words stay in the log.
    EXPECT_THAT(quellio->errors(),
                testing::HasSubstr("Failed to save clip: the disk is full, so the clip was not saved. ("));
    EXPECT_TRUE(waitUntil([] { return shownWindow("toast").has_value(); })) << "the panel is hidden, so a toast tells";
    EXPECT_FALSE(copyImage(Qt::green));
    EXPECT_THAT(quellio->errors(),
                testing::HasSubstr("Failed to save image: the disk is full, so the clip was not saved. ("));
    EXPECT_THAT(kept(), testing::IsSupersetOf(before));

    fs::remove(ballast);
    EXPECT_TRUE(quellio->copyUntilStored("with room again")) << quellio->errors();
    EXPECT_TRUE(copyImage(Qt::green));

    // A folder that turns read-only under the program: the database is open already, but no new image can be written.
    ASSERT_TRUE(disk.setReadOnly(home.storeFolder() / "Images", true));
    EXPECT_FALSE(copyImage(Qt::blue));
    EXPECT_TRUE(quellio->copyUntilStored("text beside read-only images"));
    ASSERT_TRUE(disk.setReadOnly(home.storeFolder() / "Images", false));
    EXPECT_TRUE(copyImage(Qt::blue));
    const std::vector<std::string> all = kept();

    // A store that is read-only from the start says so, ends as a failure and changes nothing.
    quellio->process().signal(SIGTERM);
    ASSERT_EQ(quellio->waitForExit(), 0) << quellio->errors();
    ASSERT_TRUE(disk.setReadOnly(true));
    const Bytes database = readFile(home.storeFolder() / "quellio.sqlite");
    quellio.emplace(home);
    ASSERT_TRUE(waitUntil([] { return shownWindow("alert").has_value(); })) << quellio->errors();
    userInput::press("Return");
    EXPECT_EQ(quellio->waitForExit(), 1);
    EXPECT_EQ(readFile(home.storeFolder() / "quellio.sqlite"), database);

    ASSERT_TRUE(disk.setReadOnly(false));
    quellio.emplace(home);
    ASSERT_TRUE(quellio->waitUntilCapturing()) << quellio->errors();
    EXPECT_THAT(kept(), testing::IsSupersetOf(all));
    EXPECT_EQ(integrityOf(home.storeFolder()), "ok\n");
}

TEST(DesktopFaults, AHistoryOnAFullDiskIsToldAsAFullDiskAtEveryLaunchAndOpensOnceThereIsRoom) {
    const QuellioHome home;
    const SmallDisk disk(home.dataFolder(), 3 * 1024 * 1024);
    if (!disk.isMounted()) GTEST_SKIP() << "mounting a small disk needs root";
    std::optional<RunningQuellio> quellio(home);
    ASSERT_TRUE(quellio->waitUntilCapturing()) << quellio->errors();
    ASSERT_TRUE(quellio->copyUntilStored("kept through a full disk"));
    quellio->process().signal(SIGTERM);
    ASSERT_EQ(quellio->waitForExit(), 0) << quellio->errors();

    // SQLite calls this an I/O error; what the person can do about it is to make room.
    const fs::path ballast = disk.fill();
    for (int launch = 0; launch < 3; ++launch) {
        quellio.emplace(home);
        ASSERT_TRUE(waitUntil([] { return shownWindow("alert").has_value(); })) << quellio->errors();
        EXPECT_THAT(quellio->errors(), testing::HasSubstr("Quellio could not open its database: the disk is full ("))
            << "launch " << launch;
        userInput::press("Return");
        EXPECT_EQ(quellio->waitForExit(), 1);
    }
    fs::remove(ballast);
    quellio.emplace(home);
    ASSERT_TRUE(quellio->waitUntilCapturing()) << quellio->errors();
    EXPECT_TRUE(quellio->waitForClip("kept through a full disk"));
}

TEST(DesktopFaults, TheXServerGoingAwayEndsTheProgramWithoutACrashAndLeavesTheStoreToTheNextLaunch) {
    const QuellioHome home;
    std::optional<XServer> server(std::in_place);
    std::optional<RunningQuellio> quellio;
    {
        const DisplayOverride display(server->display());
        quellio.emplace(home);
        ASSERT_TRUE(quellio->waitUntilCapturing()) << quellio->errors();
        ASSERT_TRUE(quellio->copyUntilStored("before the server went"));
        // A picture on its way to the store and its text recognition, as the server goes.
        copyWithXclip(encodedImage(noiseImage({200, 100})), "image/png");
    }
    server.reset();
    const std::optional<int> status = quellio->waitForExit();
    ASSERT_TRUE(status) << "it goes on without a display";
    EXPECT_EQ(*status, 1) << "it ended by a signal: " << quellio->errors();
    const fs::path wal = home.storeFolder() / "quellio.sqlite-wal";
    EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0) << "it ends in order, and closes the store";
    EXPECT_EQ(integrityOf(home.storeFolder()), "ok\n");

    RunningQuellio again(home);
    ASSERT_TRUE(again.waitUntilCapturing()) << "the store is free: " << again.errors();
    EXPECT_TRUE(again.waitForClip("before the server went"));
}

TEST(DesktopFaults, TheTrayGoingAwayLeavesTheProgramCapturingAndATrayThatComesBackGetsTheIcon) {
    const QuellioHome home;
    const EditorWindow editor;
    std::optional<ChildProcess> tray(std::in_place, kTray);
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    ASSERT_TRUE(waitUntil(hasIconInTray));

    tray->signal(SIGKILL);
    tray.reset();
    EXPECT_TRUE(quellio.copyUntilStored("after the tray went")) << quellio.errors();
    tray.emplace(kTray);
    EXPECT_TRUE(waitUntil(hasIconInTray));

    quellio.process().signal(SIGTERM);
    EXPECT_EQ(quellio.waitForExit(), 0) << quellio.errors();
}

TEST(DesktopFaults, WithoutATrayALaunchNamesTheShortcutAndATrayThatStartsLaterGetsTheIcon) {
    const QuellioHome home;
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    EXPECT_TRUE(waitUntil([] { return shownWindow("toast").has_value(); })) << "nothing else shows that it runs";
    EXPECT_EQ(countOf(quellio.errors(), "There is no system tray: press Super+Shift+V to open it."), 1)
        << quellio.errors();

    const ChildProcess tray(kTray);
    EXPECT_TRUE(waitUntil(hasIconInTray)) << "the first tray to start gets the icon";
    quellio.process().signal(SIGTERM);
    EXPECT_EQ(quellio.waitForExit(), 0) << quellio.errors();
}

TEST(DesktopFaults, SettingsThatCannotBeReadAreReplacedByTheDefaultsAndThePersonIsToldOnce) {
    const QuellioHome home;
    writeFile(home.defaultsFile(), R"({"app.quellio.Quellio.settings.v1":"{\"hasCompletedOnboarding\":tru)");
    const ChildProcess tray(kTray);
    constexpr std::string_view kNotice = "Quellio could not read its settings and uses the default settings instead.";
    for (const int told : {1, 0}) {
        RunningQuellio quellio(home);
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
        if (told) {
            EXPECT_TRUE(waitUntil([] { return shownWindow("toast").has_value(); }));
        }
        quellio.process().signal(SIGTERM);
        EXPECT_EQ(quellio.waitForExit(), 0) << quellio.errors();
        EXPECT_EQ(countOf(quellio.errors(), kNotice), told) << quellio.errors();
    }
}

}  // namespace
}  // namespace quellio
