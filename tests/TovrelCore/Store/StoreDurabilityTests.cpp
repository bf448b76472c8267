#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Store/StoreTestSupport.h"

namespace quellio {
namespace {

using namespace StoreTest;
namespace fs = std::filesystem;

constexpr int kClipsBeforeReading = 40;
constexpr int kClipsAfterReading = 40;

/// A process that saves clips into the store until it is killed, and reports each one once it is saved.
class Writer {
public:
    explicit Writer(const fs::path& base) {
        int channel[2];
        if (::pipe(channel) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(channel[0]);
            writeUntilKilled(base, channel[1]);
        }
        ::close(channel[1]);
        acknowledgements_ = ::fdopen(channel[0], "r");
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() {
        kill();
        std::fclose(acknowledgements_);
    }

    /// The ids of the next clips that the writer has saved; fewer when it died.
    std::vector<Uuid> awaitSaved(int count) {
        std::vector<Uuid> ids;
        char line[64];
        while (std::ssize(ids) < count && std::fgets(line, sizeof line, acknowledgements_)) {
            ids.push_back(Uuid::parse(std::string_view(line, 36)).value());
        }
        return ids;
    }

    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    [[noreturn]] static void writeUntilKilled(const fs::path& base, int channel) {
        try {
            TovrelStore store(base);
            for (int index = 0;; ++index) {
                const ClipItem clip = store.saveCapturedItem(textClip("clip " + std::to_string(index)));
                const std::string line = clip.id.string() + "\n";
                if (::write(channel, line.data(), line.size()) != std::ssize(line)) break;
            }
        } catch (...) {
        }
        ::_exit(1);
    }

    pid_t pid_ = -1;
    FILE* acknowledgements_ = nullptr;
};

// An outside reader that takes itself for the last connection checkpoints the log and deletes it, while the writer
// goes on appending to the deleted file: what it saved from then on would be gone.
TEST(StoreDurability, AKilledWriterKeepsEveryClipItReported) {
    for (const bool outsideReader : {false, true}) {
        SCOPED_TRACE(outsideReader ? "with an outside reader" : "alone");
        const TemporaryFolder folder;
        const fs::path base = folder / "store";
        TovrelStore(base).close();
        // Loose modes make the opening tighten them while SQLite holds its locks.
        for (const char* name : {"quellio.sqlite", "quellio.lock"}) fs::permissions(base / name, fs::perms(0644));

        Writer writer(base);
        std::vector<Uuid> saved = writer.awaitSaved(kClipsBeforeReading);
        ASSERT_EQ(std::ssize(saved), kClipsBeforeReading);
        if (outsideReader) {
            const CommandResult read =
                runCommand({"sqlite3", base / "quellio.sqlite", "SELECT COUNT(*) > 0 FROM clip_items;"});
            ASSERT_EQ(read.status, 0) << read.errors;
            EXPECT_EQ(read.output, "1\n");
        }
        const std::vector<Uuid> more = writer.awaitSaved(kClipsAfterReading);
        ASSERT_EQ(std::ssize(more), kClipsAfterReading);
        saved.insert(saved.end(), more.begin(), more.end());
        writer.kill();

        TovrelStore reopened(base);
        std::set<Uuid> stored;
        for (const ClipItem& clip : reopened.fetchAllItems()) stored.insert(clip.id);
        for (const Uuid id : saved) EXPECT_TRUE(stored.contains(id)) << id.string();
        EXPECT_EQ(modeOf(base / "quellio.sqlite"), 0600u);
    }
}

}  // namespace
}  // namespace quellio
