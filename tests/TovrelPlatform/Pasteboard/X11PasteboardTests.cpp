/*
 * Runs the pasteboard against a real X server, with other processes as its partners: xclip, a GTK
 * editor and small peer programs that can misbehave on purpose. The fixture starts an owner, waits
 * until the pasteboard has noticed it, and hands back the contents, whose data is fetched from
 * that owner only when a test asks. Pastes run in processes of their own, so what they return has
 * passed through the server. The later tests turn to the order of takes in server time, the
 * primary selection and the role of clipboard manager.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <future>

#include <QKeyEvent>
#include <QWidget>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"
#include "Support/EventLoop.h"
#include "Support/TestImages.h"
#include "Support/UserInput.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelPlatform/Applications/FrontApplication.h"
#include "TovrelPlatform/Pasteboard/Pasteboard.h"
#include "TovrelPlatform/Pasteboard/SelectionTargets.h"

namespace quellio {
namespace {

using testing::Contains;
using testing::IsEmpty;
using Contents = std::shared_ptr<const PasteboardContents>;

constexpr std::size_t kTenMebibytes = std::size_t{10} << 20;
/// Enough for the editor and us to send it in pieces.
constexpr std::size_t kTwoMebibytes = std::size_t{2} << 20;

class X11PasteboardTest : public testing::Test {
protected:
    /// Starts an owner, and waits until its types are known.
    Contents copyWith(const std::vector<std::string>& command, Bytes input = {}) {
        // Taken before the owner starts, so that the contents of the owner before it cannot end
        // the wait.
        const int before = pasteboard->changeCount();
        // The process has to stay in `owners`: a selection's data lives with its owner, and would
        // be gone with it before a test reads it.
        owners.push_back(std::make_unique<ChildProcess>(command, ChildOptions{.input = std::move(input)}));
        Contents contents;
        EXPECT_TRUE(waitUntil([&] {
            contents = pasteboard->contents();
            return contents && contents->changeCount() > before;
        }));
        return contents;
    }

    Contents copyWithXclip(Bytes data, const std::string& target = "UTF8_STRING") {
        // Without `-quiet` xclip goes into the background, and the child started here would end
        // while a copy of it holds the selection.
        return copyWith({"xclip", "-quiet", "-selection", "clipboard", "-t", target}, std::move(data));
    }

    Contents copyWithPeer(std::vector<std::string> offers) {
        // An offer reads `target=data`. Words such as `@hang` or `@refuse` in place of the data
        // make the owner behave that way for this target.
        offers.insert(offers.begin(), builtProgram("peer-ClipboardOwner"));
        return copyWith(offers);
    }

    static Bytes paste(const std::string& target, const std::string& selection = "clipboard") {
        return runCommand({"xclip", "-o", "-selection", selection, "-t", target}).output;
    }

    static bool isOwned(const std::string& selection) {
        // An owner is expected to answer for its targets, so a failed request is taken to mean
        // that nobody holds the selection.
        return runCommand({"xclip", "-o", "-selection", selection, "-t", "TARGETS"}).status == 0;
    }

    /// What a client of the desktop that shares nothing with us is told by the owners of selections.
    static std::string askAsAnotherClient(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), builtProgram("peer-SelectionClient"));
        return runCommand(arguments).output;
    }

    static std::size_t managerLines() {
        // The log is shared by the tests of the process, so a caller compares this number with one
        // it took earlier.
        return std::ranges::count_if(LogStore::shared().entries(), [](const LogEntry& entry) {
            return entry.message == "Quellio is the clipboard manager";
        });
    }

    // Members are destroyed in reverse order, so the owners go before the pasteboard that may
    // still be reading from them.
    std::unique_ptr<Pasteboard> pasteboard = Pasteboard::openGeneral();
    std::vector<std::unique_ptr<ChildProcess>> owners;
};

TEST_F(X11PasteboardTest, LargeDataTravelsInAndOutUnchanged) {
    Bytes longText;
    // Running numbers make each stretch of the text different, so that a lost, doubled or swapped
    // piece shows.
    for (int number = 0; longText.size() < kTenMebibytes; ++number) longText += std::to_string(number) + " ";
    longText.resize(kTenMebibytes);
    const std::pair<std::string, Bytes> cases[] = {{PasteboardType::kString, longText},
                                                   {PasteboardType::kPNG, encodedImage(noiseImage({1600, 1200}))}};
    for (const auto& [type, data] : cases) {
        // The limit equals the size, which still has to fit. Comparing within `EXPECT_TRUE` keeps
        // megabytes out of the message on a failure.
        EXPECT_TRUE(copyWithXclip(data, type)->data(type, data.size()).value().bytes == data) << type;

        PasteboardItem item;
        item.setData(type, data);
        ASSERT_TRUE(pasteboard->write({item}));
        EXPECT_TRUE(paste(type) == data) << type;
    }
}

TEST_F(X11PasteboardTest, LongTextTravelsBothWaysWithAGtkEditor) {
    Bytes text;
    // The dash and the umlauts take several bytes each, so a piece of the transfer may end in the
    // middle of a character.
    for (int line = 0; text.size() < kTwoMebibytes; ++line) text += "Zeile " + std::to_string(line) + " – größer\n";
    const TemporaryFolder folder;
    const std::filesystem::path file = writeFile(folder / "long.txt", text);
    // A process of its own, not a window of an editor already running, or the process ID compared
    // below would not match. Settings kept in memory leave those of the user alone.
    const ChildProcess editor({"mousepad", "--disable-server", file},
                              {.environment = {{"GSETTINGS_BACKEND", "memory"}, {"NO_AT_BRIDGE", "1"}}});
    ASSERT_TRUE(waitUntil([&] {
        const auto front = frontApplication::current();
        return front && front->processID == editor.pid();
    }));

    // The editor loads the file in its own time; until then there is nothing to copy. A loaded editor can also stall
    // a transfer, which then gives nothing, so it copies again until the text has arrived: each time after a longer
    // wait, so as not to bury a slow editor in keys.
    std::optional<PasteboardPayload> copied;
    double patience = 1;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Counted anew for each attempt, so that a copy from an earlier round does not pass
            // for this one.
            const int before = pasteboard->changeCount();
            for (const char* keys : {"ctrl+a", "ctrl+c"}) userInput::press(keys);
            Contents contents;
            const auto hasChanged = [&] {
                return (contents = pasteboard->contents()) && contents->changeCount() > before;
            };
            const bool changed = waitUntil(hasChanged, patience);
            // The waits are 1, 2, 4 and then 8 seconds at most.
            patience = std::min(2 * patience, 8.0);
            if (!changed) return false;
            try {
                copied = contents->string();
            } catch (const PasteboardChangedError&) {
                // A copy from an earlier round can arrive during the read and replace these
                // contents; that calls for another round, not for a failure.
                return false;
            }
            return copied.has_value();
        },
        2 * kPatienceSeconds));
    EXPECT_TRUE(copied->bytes == text);

    // The new first line makes the text differ from what the file holds already, so the wait below
    // cannot end on the old file.
    text = "Neu\n" + text;
    ASSERT_TRUE(pasteboard->write({PasteboardItem::withString(text)}));
    for (const char* keys : {"ctrl+a", "ctrl+v"}) userInput::press(keys);
    // The editor takes the text in its own time, and saves what it has so far.
    EXPECT_TRUE(waitUntil([&] {
        // Saving once could catch half of the text, so it is saved again on each look.
        userInput::press("ctrl+s");
        return readFile(file) == text;
    })) << readFile(file).size();
}

TEST_F(X11PasteboardTest, OversizedDataIsMeasuredAndItsOwnerCanStillBePastedFrom) {
    // One byte more than the limit used below.
    const Bytes text(kTenMebibytes + 1, 'a');
    const PasteboardPayload payload = copyWithXclip(text)->string(kTenMebibytes).value();
    EXPECT_TRUE(payload.isOversized);
    // The size is that of the whole text, although none of its bytes are handed over.
    EXPECT_EQ(payload.size, text.size());
    EXPECT_THAT(payload.bytes, IsEmpty());
    // The same owner must serve a full paste after our read of it was cut short.
    EXPECT_TRUE(paste("UTF8_STRING") == text);
}

TEST_F(X11PasteboardTest, OnlyListedTypesAreAskedFor) {
    // The bytes would pass for text, but the owner lists them as an image, and the getters have to
    // go by the list.
    const Contents contents = copyWithXclip("not text", PasteboardType::kPNG);
    EXPECT_FALSE(contents->string());
    EXPECT_FALSE(contents->html());
    EXPECT_THAT(contents->filePaths(), IsEmpty());
}

TEST_F(X11PasteboardTest, APasswordHintIsKnownWithoutAskingForAnythingButTheTypes) {
    const Contents contents = copyWithPeer({"UTF8_STRING=hunter2", "x-kde-passwordManagerHint=secret"});
    // The types include a name that the owner did not offer: its KDE hint is translated to this
    // one.
    EXPECT_THAT(contents->types(), Contains("org.nspasteboard.ConcealedType"));
    // The owner prints each target it is asked for. This single line shows that neither the
    // password nor the value of the hint was fetched.
    EXPECT_EQ(owners.back()->output(), "TARGETS\n");
}

TEST_F(X11PasteboardTest, AMisbehavingOwnerIsGivenUpOnAndTheNextCopyIsRead) {
    // The cases differ in what the reader sees. An owner that hangs yields no types or no text, a
    // refused target makes way for the next one that holds text, and an owner that dies counts as
    // a change of the clipboard and throws.
    EXPECT_THAT(copyWithPeer({"TARGETS=@hang"})->types(), IsEmpty());
    EXPECT_FALSE(copyWithPeer({"UTF8_STRING=@hang"})->string());
    EXPECT_EQ(copyWithPeer({"UTF8_STRING=@refuse", "STRING=second choice"})->string().value().bytes, "second choice");
    EXPECT_THROW(copyWithPeer({"UTF8_STRING=@die"})->string(), PasteboardChangedError);

    // The data has no end, so the reader has to stop by itself at the limit and drop what it has
    // gathered.
    const PasteboardPayload endless = copyWithPeer({"UTF8_STRING=@endless"})->string(kTenMebibytes).value();
    EXPECT_TRUE(endless.isOversized);
    EXPECT_THAT(endless.bytes, IsEmpty());

    // After all these owners the reader must not be left waiting for one of them.
    EXPECT_EQ(copyWithXclip("next")->string().value().bytes, "next");
}

TEST_F(X11PasteboardTest, ALaterChangeEndsAStalledReadAndIsNeverReadInItsPlace) {
    const Contents stalled = copyWithPeer({"UTF8_STRING=@hang"});
    // The read blocks, so it runs on another thread while this one goes on to write.
    auto reading = std::async(std::launch::async, [&] { return stalled->string(); });
    // The owner's log shows that the request has reached it, so the write below really interrupts
    // a read under way.
    ASSERT_TRUE(waitUntil([&] { return owners.back()->output().ends_with("UTF8_STRING\n"); }));
    pasteboard->write({PasteboardItem::withString("ours")});
    EXPECT_THROW(reading.get(), PasteboardChangedError);

    // The new owner offers the same target, so a read that went by the name alone would return the
    // password for the old contents. The owner's log then shows that it was not even asked.
    copyWithPeer({"UTF8_STRING=hunter2"});
    EXPECT_THROW(stalled->string(), PasteboardChangedError);
    EXPECT_EQ(owners.back()->output(), "TARGETS\n");
}

TEST_F(X11PasteboardTest, ContentsThatOutliveThePasteboardDoNotWaitForIt) {
    const Contents contents = copyWithXclip("text");
    // xclip still holds the text, but the way to it went with the pasteboard, so the read has to
    // throw instead of waiting.
    pasteboard.reset();
    EXPECT_THROW(contents->string(), PasteboardChangedError);
}

TEST_F(X11PasteboardTest, OurOwnWriteRaisesTheCountExactlyOnce) {
    int notifications = 0;
    const Subscription subscription = pasteboard->changed.connect([&] { ++notifications; });
    const int before = pasteboard->changeCount();
    for (int write = 1; write <= 3; ++write) {
        // The write itself returns the new count, with no need to run the event loop first.
        EXPECT_EQ(pasteboard->write({PasteboardItem::withString(std::to_string(write))}), before + write);
        EXPECT_EQ(pasteboard->changeCount(), before + write);
    }
    // The three writes have raised the count already, but the signal has not been sent from within
    // them; it comes while the events run below.
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(waitUntil([&] { return notifications > 0; }));
    EXPECT_EQ(paste("UTF8_STRING"), "3");
    // Three writes of ours and one copy by xclip make four, so the server's news of our own takes
    // must not be counted a second time.
    EXPECT_EQ(copyWithXclip("theirs")->changeCount(), before + 4);
}

TEST_F(X11PasteboardTest, PromisedDataIsMadeOnlyWhenAskedFor) {
    std::atomic<int> made = 0;
    PasteboardItem item = PasteboardItem::withString("caf\u00E9");
    // Each call numbers its result, so the data pasted later also tells how often it was made.
    item.setDataProvider(PasteboardType::kTIFF, [&] { return "tiff " + std::to_string(++made); });
    item.setDataProvider("application/x-failing", [] { return std::nullopt; });
    ASSERT_TRUE(pasteboard->write({item}));

    EXPECT_THAT(paste("TARGETS"), testing::HasSubstr("image/tiff\n"));
    // The item holds UTF-8; this target is defined as Latin-1, so the last letter arrives as one
    // byte instead of two.
    EXPECT_EQ(paste("STRING"), "caf\xE9");
    // Neither the list of targets nor the paste of another type may have called the provider.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(paste(PasteboardType::kTIFF), "tiff 1");
    // The provider has nothing to give, so the paste comes back empty.
    EXPECT_EQ(paste("application/x-failing"), "");
}

// An editor or a terminal takes only text, a file manager the list of files: both find theirs.
TEST_F(X11PasteboardTest, FilesAreOfferedAsTheirPathsInTextTooButAPictureOnlyAsItself) {
    const auto file = [](const std::string& path) {
        PasteboardItem item;
        item.setData(PasteboardType::kFileURL, fileUrl(path));
        return item;
    };
    // A name that is not UTF-8 goes as its URI, so that the text stays UTF-8 and the other paths arrive too.
    ASSERT_TRUE(pasteboard->write({file("/home/ann/a b.txt"), file("/home/ann/caf\xE9.png"), file("/home/ann/Zoë")}));
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
        // The second name holds the byte E9 alone, which is not valid UTF-8, so that line is a URI
        // while its neighbours stay plain paths.
        EXPECT_EQ(paste(target), "/home/ann/a b.txt\nfile:///home/ann/caf%E9.png\n/home/ann/Zoë") << target;
    }
    const std::string uris = "file:///home/ann/a%20b.txt\nfile:///home/ann/caf%E9.png\nfile:///home/ann/Zo%C3%AB";
    // The same three URIs, here with CRLF after each one, and below with LF between them and the
    // word for the operation in front.
    EXPECT_EQ(paste("text/uri-list"), text::joined(text::split(uris, '\n'), "\r\n") + "\r\n");
    EXPECT_EQ(paste("x-special/gnome-copied-files"), "copy\n" + uris);

    PasteboardItem picture = file("/run/user/1000/export.png");
    // The pixels make the difference: the same file without them would be offered as text too.
    picture.setData(PasteboardType::kPNG, "pixels");
    ASSERT_TRUE(pasteboard->write({picture}));
    EXPECT_THAT(paste("TARGETS"), testing::Not(testing::HasSubstr("UTF8_STRING")));
    EXPECT_EQ(paste("image/png"), "pixels");
    ASSERT_TRUE(pasteboard->write({picture, picture}));
    EXPECT_THAT(paste("TARGETS"), testing::Not(testing::HasSubstr("UTF8_STRING"))) << "nor among several";

    // The same file that gives its path as text to a paste has no string for a drag.
    EXPECT_FALSE(selectionOffer({file("/a")}, OfferRoute::drag).find(PasteboardType::kString)) << "a drag opens files";
}

TEST_F(X11PasteboardTest, OnlyOurOwnWriteIsMirroredToThePrimarySelection) {
    pasteboard->write({PasteboardItem::withString("ours")});
    EXPECT_TRUE(pasteboard->mirrorToPrimarySelection());
    copyWithXclip("theirs");
    // The clipboard belongs to xclip by now, so there is nothing of ours to mirror; the primary
    // selection keeps the text from before, as the next line reads.
    EXPECT_FALSE(pasteboard->mirrorToPrimarySelection());
    EXPECT_EQ(paste("UTF8_STRING", "primary"), "ours");
    EXPECT_TRUE(waitUntil([] { return !isOwned("primary"); }, 1.0)) << "given up once read";

    // A second round without a reader: first the selection must be held, then let go after a time,
    // here within 4 seconds.
    pasteboard->write({PasteboardItem::withString("unread")});
    EXPECT_TRUE(pasteboard->mirrorToPrimarySelection());
    EXPECT_TRUE(isOwned("primary"));
    EXPECT_TRUE(waitUntil([] { return !isOwned("primary"); }, 4.0)) << "given up unread after a while";
    EXPECT_EQ(paste("UTF8_STRING"), "unread") << "the clipboard itself stays";
}

TEST_F(X11PasteboardTest, AnOwnerThatQuitsWaitsUntilItsCopyIsKeptOrForAWhileAndThenLeavesTheClipboardAbandoned) {
    pasteboard->manageClipboard();
    ASSERT_TRUE(waitUntil([] {
        return std::ranges::any_of(LogStore::shared().entries(), [](const LogEntry& entry) {
            return entry.message == "Quellio is the clipboard manager";
        });
    }));
    std::optional<int> handOver;
    // The signal carries the change count of the copy to be kept, and `finishHandOver` takes the
    // same number back.
    const Subscription subscription = pasteboard->handOverRequested.connect([&](int count) { handOver = count; });
    const auto handOverBy = [](const std::string& copy) {
        // In this mode the owner quits after asking for its copy to be saved. It prints the
        // targets it was asked for, and then the outcome.
        return ChildProcess({builtProgram("peer-ClipboardOwner"), "--hand-over", "UTF8_STRING=" + copy});
    };

    ChildProcess kept = handOverBy("kept");
    ASSERT_TRUE(waitUntil([&] { return handOver.has_value(); }));
    EXPECT_EQ(*handOver, pasteboard->changeCount());
    // This wait is meant to run out: for half a second the owner must not hear that its copy was
    // kept.
    EXPECT_FALSE(waitUntil([&] { return kept.output().ends_with("kept\n"); }, 0.5)) << "it waits for the word";
    pasteboard->finishHandOver(*handOver, true);
    ASSERT_EQ(kept.wait(), 0);
    EXPECT_EQ(kept.output(), "TARGETS\nkept\n");
    // With the owner gone the contents are still there to ask, but they have no types and say that
    // they are abandoned.
    EXPECT_TRUE(waitUntil([&] {
        const Contents contents = pasteboard->contents();
        return contents && contents->isAbandoned() && contents->types().empty();
    }));

    // Nobody gives the word.
    ChildProcess refused = handOverBy("refused");
    // The signal still records the count, yet `finishHandOver` is not called, so the owner is let
    // go after a time and told that its copy was not kept. Its exit status is 0 all the same.
    ASSERT_EQ(refused.wait(), 0);
    EXPECT_EQ(refused.output(), "TARGETS\nrefused\n");
}

/// Keeps the times of the keys that reach a window.
class KeyTimes : public QObject {
public:
    std::optional<ulong> latest;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The release counts as well, so `latest` ends as the time of the last key event and not
        // of the press alone.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            latest = static_cast<QKeyEvent*>(event)->timestamp();
        }
        // The event goes on to the window as if nobody had looked.
        return false;
    }
};

// Two programs that take the clipboard one after the other, for a key of the user's each, end in the order of the keys.
TEST_F(X11PasteboardTest, OurWriteHoldsTheClipboardFromTheKeyThatAskedForItSoACopyMadeAfterTheKeyWins) {
    QWidget window;
    KeyTimes keys;
    window.installEventFilter(&keys);
    window.show();
    ASSERT_TRUE(userInput::activate(window.winId()));
    const auto pressAndWait = [&](const std::string& key) {
        // Cleared first, so that the time of an earlier key cannot end the wait.
        keys.latest.reset();
        userInput::press(key);
        return waitUntil([&] {
            drainEvents();
            // Waiting until no key is down lets the release arrive too; it would otherwise change
            // the latest time after a test had gone on.
            return keys.latest.has_value() && !userInput::isAnyKeyDown();
        });
    };

    ASSERT_TRUE(pressAndWait("a"));
    copyWithXclip("copied after the key");
    // Our write asks for the clipboard as of the key, and xclip took it after that, so the server
    // keeps xclip's take and the write reports failure.
    EXPECT_FALSE(pasteboard->write({PasteboardItem::withString("ours")}));
    EXPECT_EQ(paste("UTF8_STRING"), "copied after the key");

    ASSERT_TRUE(pressAndWait("b"));
    drainEvents();
    ASSERT_TRUE(pasteboard->write({PasteboardItem::withString("ours")}));
    // The ownership is dated with the key's own time, not with the moment of the write.
    EXPECT_EQ(askAsAnotherClient({"CLIPBOARD", "TIMESTAMP"}), text::concat("TIMESTAMP: ", *keys.latest, "\n"));
    // A request dated before the take gets a refusal for data and targets alike, while the request
    // below, made in the present, is answered.
    EXPECT_EQ(askAsAnotherClient({"--before-take", "CLIPBOARD", "UTF8_STRING", "TARGETS"}),
              "UTF8_STRING: refused\nTARGETS: refused\n")
        << "a request from before the take was meant for the owner before us";
    EXPECT_EQ(askAsAnotherClient({"CLIPBOARD", "UTF8_STRING"}), "UTF8_STRING: ours\n");
}

// The terminal reads the primary selection, and another program selects text in that very millisecond.
TEST_F(X11PasteboardTest, GivingThePrimarySelectionUpNeverClearsATakeOfAnotherClientInTheSameMillisecond) {
    ChildProcess racer({builtProgram("peer-SelectionClient"), "--race-primary"});
    // The racer must be watching before the selection is taken, or it would miss the moment it
    // waits for.
    ASSERT_TRUE(waitUntil([&] { return racer.output() == "watching\n"; }));
    ASSERT_TRUE(pasteboard->write({PasteboardItem::withString("ours")}));
    ASSERT_TRUE(pasteboard->mirrorToPrimarySelection());
    ASSERT_EQ(racer.wait(), 0);
    // The last line says that the racer's own take outlived our giving up.
    EXPECT_EQ(racer.output(), "watching\nkept\n");
}

TEST_F(X11PasteboardTest, TheManagerRoleAnswersAsManagersDoAndItsWindowGoesWhenANewerManagerTakesIt) {
    // Earlier tests may have logged the same line, so a new one is recognised by the higher count.
    const std::size_t before = managerLines();
    pasteboard->manageClipboard();
    ASSERT_TRUE(waitUntil([&] { return managerLines() > before; }));
    const std::string targets = "TARGETS: MULTIPLE SAVE_TARGETS TARGETS TIMESTAMP\n";
    EXPECT_EQ(askAsAnotherClient({"CLIPBOARD_MANAGER", "TARGETS"}), targets);
    const std::string timestamp = askAsAnotherClient({"CLIPBOARD_MANAGER", "TIMESTAMP"});
    // The role has to be taken at a real server time; zero would stand for the current time, and
    // nobody could order a later take by it.
    EXPECT_THAT(timestamp, testing::MatchesRegex("TIMESTAMP: [1-9][0-9]*\n"));
    // Several targets in one request are answered one by one: the unknown one is refused without
    // spoiling the two before it.
    EXPECT_EQ(askAsAnotherClient({"--multiple", "CLIPBOARD_MANAGER", "TARGETS", "TIMESTAMP", "UTF8_STRING"}),
              targets + timestamp + "UTF8_STRING: refused\n");

    // A manager started to replace us waits for the window that held the role to go.
    ASSERT_TRUE(pasteboard->write({PasteboardItem::withString("ours")}));
    // The new manager prints its second line once the window that held the role is gone, so that
    // window must not be the one that holds the clipboard.
    ChildProcess newer({builtProgram("peer-SelectionClient"), "--replace-manager"});
    ASSERT_EQ(newer.wait(), 0);
    EXPECT_EQ(newer.output(), "manager\nprevious gone\n");
    EXPECT_EQ(paste("UTF8_STRING"), "ours") << "the clipboard is held apart from the role";

    // It has quit, and left the role free.
    EXPECT_TRUE(waitUntil([&] { return managerLines() > before + 1; }));
    EXPECT_EQ(askAsAnotherClient({"CLIPBOARD_MANAGER", "TARGETS"}), targets);
}

}  // namespace
}  // namespace quellio
