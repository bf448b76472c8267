/*
 * Drives a ClipboardMonitor end to end: a test puts a copy on a pasteboard, lets the monitor poll
 * it, then checks the model's history, the store, the log or the text recognised in images. The
 * copies come either from the fixture's own pasteboard, written directly, or from child processes
 * that own the desktop's clipboard. The monitor is created lazily, so a test sets its options, and
 * picks the desktop's clipboard if it wants that, before the first call that touches the monitor.
 * Capture and recognition finish in the background, hence the waits between an action and its
 * checks.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <mutex>
#include <semaphore>

#include <QPainter>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/Printers.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/OpenedUrls.h"
#include "Support/TestImages.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelServices/Capture/ClipboardMonitor.h"
#include "TovrelServices/Capture/ImageTextRecognition.h"

namespace quellio {
namespace {

using namespace PasteboardType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Offers = std::vector<std::pair<std::string, Bytes>>;

const SourceApplication kEditor{"org.example.Editor", "Editor"};
const SourceApplication kBrowser{"org.example.Browser", "Browser"};
// The tests expect copies made while this application is in front to be dropped, and none of them
// sets that up, so it rests on the defaults of the options.
const SourceApplication kVault{"org.keepassxc.KeePassXC", "KeePassXC"};

PasteboardItem itemOf(const Offers& offers) {
    PasteboardItem item;
    for (const auto& [type, bytes] : offers) item.setData(type, bytes);
    return item;
}

// The log is shared by the whole process, so call this directly after the action under test; a
// later message would hide the expected one. An empty log gives an empty string.
std::string lastLogMessage() {
    const auto entries = LogStore::shared().entries();
    return entries.empty() ? "" : entries.back().message;
}

// Holds the monitor together with what its options point back to: the front application, the clock
// and the desktop's clipboard. The helpers return once a copy has been captured or dropped, so
// tests can check results in sequence.
class ClipboardMonitorTest : public testing::Test, public ModelFixture {
protected:
    // The monitor goes first, then the workers are waited for while the other members still exist.
    // Background work may still reach the options' callbacks, which capture this fixture.
    ~ClipboardMonitorTest() override {
        monitor_.reset();
        waitForWorkers();
    }

    /// Started on first use, with `options` as they are then.
    ClipboardMonitor& monitor() {
        if (!monitor_) monitor_.emplace(model(), options).start();
        return *monitor_;
    }

    // Polls once and waits until the captures which that poll began are over. On a timeout the
    // ASSERT leaves just this helper; the calling test is marked as failed but runs on.
    void settle() {
        monitor().pollPasteboard();
        ASSERT_TRUE(waitUntil([&] { return !monitor().hasPendingCaptures(); }));
    }

    /// The clip that the copy put at the top of the history, or null.
    ClipRef copy(const Offers& offers) {
        // An unchanged history is how a dropped copy is told from a captured one. Copying known
        // content again still gives a clip, because moving it to the top changes the list.
        const ClipList before = model().items();
        // The monitor must be running before the write: what is already on the pasteboard when it
        // starts does not count as a new copy.
        monitor();
        pasteboard.write({itemOf(offers)});
        settle();
        return model().items() == before ? nullptr : model().items()->front();
    }

    /// From now on the monitor watches the desktop's clipboard.
    void desktopClipboard() {
        // Call this before the first monitor(), which takes the options as they are. The options
        // get a bare pointer, while general_ keeps the ownership.
        general_ = Pasteboard::openGeneral();
        options.pasteboard = general_.get();
    }

    /// Starts an owner of the desktop's clipboard, and waits until its copy is captured or dropped. Gives the owner,
    /// and the clip that the copy put at the top of the history or null.
    std::pair<ChildProcess*, ClipRef> ownClipboard(const std::vector<std::string>& command, Bytes input = {}) {
        const ClipList before = model().items();
        // Taken before the owner starts, so that the wait below can tell the new owner's offer
        // from what an earlier owner left behind.
        const int changeCount = general_->changeCount();
        monitor();
        owners.push_back(std::make_unique<ChildProcess>(command, ChildOptions{.input = std::move(input)}));
        // A child process takes the clipboard some time after its launch, and its types may arrive
        // later than the change itself. Polling before both are there could settle on nothing.
        // EXPECT is used since ASSERT cannot return from a function that gives a value.
        EXPECT_TRUE(waitUntil([&] {
            const auto contents = general_->contents();
            return contents && contents->changeCount() > changeCount && !contents->types().empty();
        }));
        settle();
        // The pointer stays valid when more owners are added, as the vector moves its unique_ptrs
        // and not the processes.
        return {owners.back().get(), model().items() == before ? nullptr : model().items()->front()};
    }

    // Puts the path of the helper program before its arguments, each of which is a type and its
    // content joined by "=".
    static std::vector<std::string> withPeer(std::vector<std::string> offers) {
        offers.insert(offers.begin(), builtProgram("peer-ClipboardOwner"));
        return offers;
    }

    std::vector<std::string> history() { return textsOf(*model().items()); }
    // Call this after the copy has settled; before that the count may be zero simply because
    // nothing has been queued yet. Gives false on a timeout.
    bool recognitionEnds() {
        return waitUntil([&] { return model().pendingOCRCount() == 0; });
    }

    // The callbacks in the options read front and now at each call, so tests can change both while
    // the monitor runs, unlike the options themselves.
    SourceApplication front = kEditor;
    Date now{1000};
    // Recognition is off unless a test turns it on, so captured images start no background reading
    // in the other tests.
    CaptureOptions options{
        .frontmostAppProvider = [this] { return front; }, .clock = [this] { return now; }, .enableOCR = false};

    // Declared before the monitor, and so destroyed after it: the processes serving the clipboard
    // outlive whoever reads from them.
    std::vector<std::unique_ptr<ChildProcess>> owners;

private:
    // Must stay above monitor_, since members are destroyed in reverse order and the monitor's
    // options may point at this pasteboard.
    std::unique_ptr<Pasteboard> general_;
    std::optional<ClipboardMonitor> monitor_;
};

/// Words in the size of a screen's ordinary type, below a line in its top bar that is not to be read.
QImage screenOfWords(QColor paper, QColor ink) {
    QImage screen = filledImage({1280, 720}, paper);
    QPainter painter(&screen);
    QFont font;
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(ink);
    // The second number is the baseline, so this line sits within the top 18 of 720 pixels. The
    // expected texts leave it out.
    painter.drawText(40, 18, "Words in the top bar");
    painter.drawText(40, 300, "Invoice number 4821");
    painter.drawText(40, 322, "Payment is due on Friday");
    // The return value is made before the local painter would be destroyed, so painting has to be
    // ended by hand first.
    painter.end();
    return screen;
}

// Pins down which offer wins when a copy has several. Text beats an image offered beside it, but
// HTML without plain text does not; a PNG that fails to decode gives way to the TIFF.
TEST_F(ClipboardMonitorTest, EachKindOfCopyGivesItsClip) {
    const Bytes png = encodedImage(filledImage({4, 3}));
    // Plain text keeps its blanks, while colours and links are trimmed. A web address under the
    // file type still makes a link, and a file need not exist to become a file clip.
    const std::tuple<Offers, ClipKind, std::string> cases[] = {
        {{{kString, " plain\n"}}, ClipKind::text, " plain\n"},
        {{{kString, "see https://example.org"}}, ClipKind::text, "see https://example.org"},
        {{{kString, "styled"}, {kRTF, "{\\rtf1}"}}, ClipKind::richText, "styled"},
        {{{kString, " #a1b2c3 "}, {kHTML, "<b>"}}, ClipKind::color, "#a1b2c3"},
        {{{kString, " https://example.org/a "}, {kFileURL, "https://example.org/a"}},
         ClipKind::link,
         "https://example.org/a"},
        {{{kString, "names"}, {kFileURL, "file:///a%20b.png\nfile:///c.png"}}, ClipKind::file, "/a b.png\n/c.png"},
        {{{kFileURL, "file:///missing.png"}}, ClipKind::file, "/missing.png"},
        {{{kString, "caption"}, {kPNG, png}}, ClipKind::text, "caption"},
        {{{kHTML, "<img>"}, {kPNG, png}}, ClipKind::image, "Image (4 \u00D7 3)"},
        {{{kPNG, "corrupt"}, {kTIFF, encodedImage(filledImage({5, 3}), "tiff")}},
         ClipKind::image,
         "Image (5 \u00D7 3)"},
        {{{"image/jpeg", encodedImage(filledImage({6, 3}), "jpeg")}}, ClipKind::image, "Image (6 \u00D7 3)"},
    };
    for (const auto& [offers, kind, plainText] : cases) {
        const ClipRef clip = copy(offers);
        ASSERT_TRUE(clip) << plainText;
        EXPECT_EQ(clip->kind, kind) << plainText;
        EXPECT_EQ(clip->plainText, plainText);
        EXPECT_EQ(clip->sourceAppBundleID, kEditor.bundleID);
        // The colour is normalised to capitals in hexColor alone; plainText keeps the "#a1b2c3"
        // that was copied.
        EXPECT_EQ(clip->hexColor, kind == ClipKind::color ? std::optional<std::string>("#A1B2C3") : std::nullopt);
        EXPECT_EQ(store.fetchItem(clip->id)->rtfData.has_value(), kind == ClipKind::richText);
    }
}

// An empty string drops the copy even though a valid image is offered with it. The last four cases
// have usable text and are dropped for the marker type beside it, whose content may be empty.
TEST_F(ClipboardMonitorTest, SomeCopiesGiveNothing) {
    const Offers cases[] = {{{kString, ""}, {kPNG, encodedImage(filledImage({4, 3}))}},
                            {{kPNG, "\x89PNG\r\n\x1A\ncorrupt"}},
                            {{kString, "secret"}, {"x-kde-passwordManagerHint", "secret"}},
                            {{kString, "fleeting"}, {"org.nspasteboard.TransientType", ""}},
                            {{kString, "promised"}, {"com.apple.pasteboard.promised-file-url", ""}},
                            {{kString, "ours"}, {DirectPasteService::kSelfOriginMarkerType, "1"}}};
    for (const Offers& offers : cases) EXPECT_FALSE(copy(offers)) << offers.back().first;
    // Shows that the monitor still captures; without this, one that had stopped working would pass
    // the loop above.
    EXPECT_TRUE(copy({{kString, "next"}}));
}

// Limits count bytes and not characters: two accented letters take 2 + 2 = 4 bytes in UTF-8 and
// just fit, and the added "!" makes 5.
TEST_F(ClipboardMonitorTest, LimitsAreInclusiveAndDropOnlyWhatIsOverThem) {
    const Bytes jpeg = encodedImage(filledImage({4, 3}), "jpeg");
    options.limits = {.maxPlainTextBytes = 4, .maxRichPayloadBytes = 4, .maxRawImageBytes = jpeg.size()};
    EXPECT_TRUE(copy({{kString, "\u00E9\u00E9"}}));
    EXPECT_FALSE(copy({{kString, "\u00E9\u00E9!"}}));
    EXPECT_EQ(lastLogMessage(), "Skipped oversized plain text clip bytes=5");

    // An oversized part is left out without losing the clip: RTF of 5 bytes goes, HTML of 4 stays.
    // Likewise the PNG one byte over the limit is passed over for the JPEG that meets it exactly.
    const ClipRef rich = copy({{kString, "rich"}, {kRTF, "12345"}, {kHTML, "1234"}});
    EXPECT_EQ(store.fetchRichPayload(rich->id), ClipRichPayload{.htmlString = "1234"});
    EXPECT_EQ(copy({{kPNG, Bytes(jpeg.size() + 1, 'x')}, {"image/jpeg", jpeg}})->imageSize, (PixelSize{4, 3}));
}

TEST_F(ClipboardMonitorTest, AnUprightPNGIsStoredOnceByteForByteWithItsThumbnail) {
    // Decoders stop at the end of the PNG, so these extra bytes survive only if the offered data
    // is written as it came.
    const Bytes png = encodedImage(noiseImage({40, 30})) + "trailing bytes that encoding would lose";
    const ClipRef first = copy({{kPNG, png}});
    EXPECT_EQ(readFile(store.imageURL(*first->imageFilename).value()), png);
    EXPECT_TRUE(waitUntil([&] { return exists(store.thumbnailURL(*first->imageFilename).value()); }));

    copy({{kString, "between"}});
    // The same bytes lead back to the first clip, so the history holds two entries and not three.
    EXPECT_EQ(copy({{kPNG, png}})->id, first->id);
    EXPECT_EQ(model().items()->size(), 2U);
}

// The file is 8×8 and the offered image 2×2, so the size of the clip tells which of them was
// decoded. The path is kept in either case where it is checked, also when the offered image won.
TEST_F(ClipboardMonitorTest, ACopiedImageFileIsReadOnlyWhenNoOfferedImageDecodes) {
    const std::string path = writeFile(folder / "photo.JPG", encodedImage(filledImage({8, 8}), "jpeg"));
    const ClipRef offered = copy({{kFileURL, fileUrl(path)}, {kPNG, encodedImage(filledImage({2, 2}))}});
    EXPECT_EQ(offered->imageSize, (PixelSize{2, 2}));
    EXPECT_THAT(offered->filePaths, ElementsAre(path));
    EXPECT_EQ(offered->plainText, path);
    EXPECT_EQ(copy({{kFileURL, fileUrl(path)}, {kPNG, "corrupt"}})->imageSize, (PixelSize{8, 8}));
}

TEST_F(ClipboardMonitorTest, APictureFileGoesOutUnderItsOwnNameFromWhereItWasCopiedLast) {
    OpenedUrls opened({"file"});
    const Bytes png = encodedImage(noiseImage({6, 4}));
    const std::string latin1 = writeFile(folder / "caf\xE9.png", encodedImage(filledImage({3, 3})));
    const std::string first = writeFile(folder / "a" / "x.png", png);
    const std::string second = writeFile(folder / "b" / "y.png", png);
    // Copies the clip back out and gives the file name that a receiver would see, or an empty
    // string if no file is offered.
    const auto handedOut = [&](const ClipRef& clip) {
        model().copyItem(clip->id);
        const std::vector<FilePath> paths = pasteboard.contents()->filePaths();
        return paths.empty() ? std::string() : paths.front().native().filename().native();
    };

    // The name holds a byte that is not valid UTF-8 on its own, so it must pass through as raw
    // bytes, with no conversion to text on the way.
    EXPECT_EQ(handedOut(copy({{kFileURL, fileUrl(latin1)}})), "caf\xE9.png");
    const ClipRef before = copy({{kFileURL, fileUrl(first)}});
    const ClipRef after = copy({{kFileURL, fileUrl(second)}});
    ASSERT_TRUE(before && after);
    // Both files have the same content and share one clip, whose path is replaced by the later
    // one. The history's two entries are this clip and the Latin-1 picture.
    EXPECT_EQ(after->id, before->id);
    EXPECT_THAT(storedTexts(after->filePaths), ElementsAre(second));
    EXPECT_EQ(model().items()->size(), 2U);
    EXPECT_EQ(handedOut(after), "y.png");
    model().openItemExternal(after->id);
    EXPECT_THAT(opened.urls(), ElementsAre(fileUrl(second)));
}

TEST_F(ClipboardMonitorTest, AnImageThatCannotBeSavedFallsBackToItsFile) {
    const Bytes png = encodedImage(filledImage({2, 2}));
    // The file name follows from the content's hash, so the test can occupy it beforehand with a
    // link to nowhere, which makes saving this very image fail.
    std::filesystem::create_symlink(
        folder / "elsewhere",
        store.imagesDirectory() / imageFilenameForContentHash(ClipItem::computeHash(ClipKind::image, png)));
    EXPECT_FALSE(copy({{kPNG, png}}));
    EXPECT_THAT(lastLogMessage(), testing::StartsWith("Failed to save image: "));
    EXPECT_THAT(model().toastMessage(), testing::Optional(testing::StartsWith("Failed to save image: ")));
    EXPECT_EQ(copy({{kFileURL, "file:///a.png"}, {kPNG, png}})->kind, ClipKind::file);
}

TEST_F(ClipboardMonitorTest, WhatIsCopiedByUsOrWhilePausedOrStoppedIsNeverCaptured) {
    const ClipRef old = capture("old");
    capture("new");
    monitor();
    // Puts the older clip back on the pasteboard. Were this captured, "old" would move above "new"
    // in the order checked at the end.
    directPaste.copyToPasteboard({&old, 1}, false, store);
    settle();

    model().togglePause();
    copy({{kString, "paused"}});
    model().resumeCapture();
    // The paused copy is still on the pasteboard here, so this poll checks that resuming does not
    // pick it up belatedly.
    settle();

    pasteboard.write({PasteboardItem::withString("being read")});
    // There is no settling between this poll and the stop, so the read may still be under way when
    // the monitor stops.
    monitor().pollPasteboard();
    monitor().stop();
    pasteboard.write({PasteboardItem::withString("stopped")});
    monitor().start();
    // Lets the interrupted read finish, so that a late result would have the chance to show up in
    // the history.
    waitForWorkers();
    settle();

    copy({{kString, "captured"}});
    EXPECT_THAT(history(), ElementsAre("captured", "new", "old"));
}

// A change can be announced before its types are there. After 7 empty looks the poll inside
// settle() is the eighth and still finds the text; after 8 empty looks the change has been given
// up, and filling it no longer helps.
TEST_F(ClipboardMonitorTest, AChangeWithoutTypesIsWaitedForSevenTimes) {
    monitor();
    for (const int looks : {7, 8}) {
        pasteboard.write({});
        for (int look = 0; look < looks; ++look) monitor().pollPasteboard();
        pasteboard.fill({PasteboardItem::withString("after " + std::to_string(looks))});
        settle();
    }
    EXPECT_THAT(history(), ElementsAre("after 7"));
}

TEST_F(ClipboardMonitorTest, ACopyJustBeforeASwitchBelongsToTheApplicationThatWasLeft) {
    // The switch is reported before any poll has seen the copy, so the monitor must credit it to
    // the application that was in front until then. The clock moves 10 on each time, to keep one
    // switch from affecting the next.
    const auto copyAndSwitch = [&](const std::string& text, const SourceApplication& next) {
        now = now + 10;
        pasteboard.write({PasteboardItem::withString(text)});
        front = next;
        monitor().handleApplicationActivated(next);
        settle();
    };
    monitor();
    copyAndSwitch("from the editor", kBrowser);
    // Copied in the browser but still dropped, as the vault is in front by the time the change is
    // noticed.
    copyAndSwitch("on the way to the vault", kVault);
    copyAndSwitch("password", kEditor);
    // The editor is in front again, but the clock has not moved since the vault was left, so the
    // copy may still be the vault's and is dropped.
    EXPECT_FALSE(copy({{kString, "password, a moment late"}}));
    EXPECT_THAT(history(), ElementsAre("from the editor"));
    EXPECT_EQ(model().items()->front()->sourceAppName, "Editor");
}

TEST_F(ClipboardMonitorTest, EachKindOfCopyOnTheDesktopsClipboardGivesItsClip) {
    desktopClipboard();
    options.enableOCR = true;
    // Puts off the recognition work done at launch, so that it does not mix with that of the image
    // copied below.
    options.launchOCRDelay = kPatienceSeconds;
    const std::string peer = builtProgram("peer-ClipboardOwner");
    struct Case {
        std::vector<std::string> command;
        ClipKind kind;
        std::string plainText;
        /// What the owner is asked for, when it tells.
        std::string requests;
    };
    const Case cases[] = {
        {{peer, "text/plain=other", "UTF8_STRING= plain\n"}, ClipKind::text, " plain\n", "UTF8_STRING\n"},
        {{peer, "STRING=caf\xE9"}, ClipKind::text, "caf\u00E9", "STRING\n"},
        {{peer, "UTF8_STRING=styled", "text/html=<b>styled</b>", "image/png=unread"},
         ClipKind::richText,
         "styled",
         "UTF8_STRING\ntext/html\n"},
        {{peer, "UTF8_STRING= #a1b2c3 ", "application/rtf={\\rtf1}"},
         ClipKind::color,
         "#a1b2c3",
         "UTF8_STRING\napplication/rtf\n"},
        {{peer, "UTF8_STRING= https://example.org/a "}, ClipKind::link, "https://example.org/a", "UTF8_STRING\n"},
        {{peer, "x-special/gnome-copied-files=copy\nfile:///a%20b.txt\nfile:///c.txt", "UTF8_STRING=names"},
         ClipKind::file,
         "/a b.txt\n/c.txt",
         "x-special/gnome-copied-files\n"},
    };
    for (const auto& [command, kind, plainText, requests] : cases) {
        const ClipRef clip = ownClipboard(command).second;
        ASSERT_TRUE(clip) << plainText;
        EXPECT_EQ(clip->kind, kind) << plainText;
        EXPECT_EQ(clip->plainText, plainText);
        // The helper prints each type it is asked for. An exact match shows that nothing needless
        // was fetched: no image when there is text, and no text when there is a file list.
        EXPECT_EQ(owners.back()->output(), "TARGETS\n" + requests);
    }

    // With -quiet, xclip stays in the foreground, so the child process itself remains the
    // clipboard's owner.
    const ClipRef image = ownClipboard({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png"},
                                       encodedImage(screenOfWords(Qt::white, Qt::black)))
                              .second;
    ASSERT_TRUE(image);
    EXPECT_EQ(image->plainText, "Image (1280 \u00D7 720)");
    ASSERT_TRUE(recognitionEnds());
    EXPECT_EQ(store.fetchItem(image->id)->ocrText, "Invoice number 4821\nPayment is due on Friday");
}

TEST_F(ClipboardMonitorTest, APrivateCopyOnTheDesktopsClipboardIsNeverRead) {
    desktopClipboard();
    monitor();
    const auto copyIsNotRead = [&](const char* story, std::vector<std::string> offers) {
        const auto [owner, clip] = ownClipboard(withPeer(std::move(offers)));
        EXPECT_FALSE(clip) << story;
        // Asking for the list of types is allowed, asking for any content is not. Even the hint's
        // value goes unread; its presence is enough.
        EXPECT_EQ(owner->output(), "TARGETS\n") << story;
    };
    copyIsNotRead("hinted", {"UTF8_STRING=hunter2", "x-kde-passwordManagerHint=secret"});
    front = kVault;
    copyIsNotRead("in an ignored application", {"UTF8_STRING=hunter2"});
    front = kEditor;
    // Reports the return to the editor and lets time pass. Otherwise the next copy could be
    // dropped for having come from the vault, and the pause would go untested.
    monitor().handleApplicationActivated(kEditor);
    now = now + 10;
    model().togglePause();
    copyIsNotRead("paused", {"UTF8_STRING=hunter2"});
    model().resumeCapture();

    ownClipboard(withPeer({"UTF8_STRING=words"}));
    EXPECT_THAT(history(), ElementsAre("words"));
    // The secret must not leak into the log either, not even from copies that were dropped.
    for (const LogEntry& entry : LogStore::shared().entries()) EXPECT_THAT(entry.message, Not(HasSubstr("hunter2")));
}

TEST_F(ClipboardMonitorTest, AHungOwnerOrACorruptImageOnTheDesktopsClipboardLosesNothingElse) {
    desktopClipboard();
    monitor();
    ownClipboard(withPeer({"UTF8_STRING=before"}));

    // Started without ownClipboard(), which would settle on the very read that is meant to be open
    // when the next owner takes over. The printed request proves that the read has begun.
    owners.push_back(std::make_unique<ChildProcess>(withPeer({"UTF8_STRING=@hang"})));
    ASSERT_TRUE(waitUntil([&] { return owners.back()->output().ends_with("UTF8_STRING\n"); }));
    EXPECT_FALSE(
        ownClipboard({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png"}, "\x89PNG\r\n\x1A\ncorrupt")
            .second);
    EXPECT_FALSE(ownClipboard(withPeer({"UTF8_STRING=@die"})).second);
    EXPECT_TRUE(ownClipboard(withPeer({"UTF8_STRING=after"})).second);
    EXPECT_THAT(history(), ElementsAre("after", "before"));
}

// No recognizer is set in the options, so the real engine reads the image, once dark on light and
// once light on dark.
TEST_F(ClipboardMonitorTest, SmallWordsOnALightOrDarkScreenAreRecognised) {
    options.enableOCR = true;
    options.launchOCRDelay = kPatienceSeconds;
    for (const auto& [paper, ink] : {std::pair(Qt::white, Qt::black), std::pair(Qt::black, Qt::white)}) {
        const ClipRef clip = copy({{kPNG, encodedImage(screenOfWords(paper, ink))}});
        ASSERT_TRUE(recognitionEnds());
        EXPECT_EQ(store.fetchItem(clip->id)->ocrText, "Invoice number 4821\nPayment is due on Friday");
    }
}

// An empty string means that reading is done and found nothing, which includes data that is no
// image. No value means that the engine could not run.
TEST(ImageTextRecognition, NoTextIsAResultButMissingLanguageDataIsNot) {
    EXPECT_EQ(recognizeTextNow(warmupImagePNG().value()), "Hello World");
    EXPECT_EQ(recognizeTextNow(encodedImage(filledImage({200, 100}))), "");
    EXPECT_EQ(recognizeTextNow("not an image"), "");

    const TemporaryFolder noLanguages;
    // Points the engine at a folder without language data. The variable holds for the whole
    // process, so it is removed again for later tests.
    setenv("TESSDATA_PREFIX", noLanguages.path().c_str(), 1);
    EXPECT_EQ(recognizeTextNow(warmupImagePNG().value()), std::nullopt);
    unsetenv("TESSDATA_PREFIX");
}

// One image more than the limit is stored, so clips[0], the oldest, stays out of the backlog. Clip
// 1 loses its file and is marked done with an empty text, clip 2 makes the recognizer fail and
// stays unset, and clip 3 is read.
TEST_F(ClipboardMonitorTest, TheLaunchBacklogReadsTheNewestImagesAndMarksUnreadableOnesDone) {
    std::vector<ClipRef> clips;
    for (int width = 1; width <= OCRScheduler::kBacklogLimit + 1; ++width)
        clips.push_back(captureImage(filledImage({width, 1})));
    // Must happen before the monitor starts, as the backlog is taken up at once with a delay of 0.
    std::filesystem::remove(store.imageURL(*clips[1]->imageFilename).value());
    const Bytes failing = readFile(store.imageURL(*clips[2]->imageFilename).value());
    options.enableOCR = true;
    options.launchOCRDelay = 0;
    options.ocrRecognizer = [=](const Bytes& image) {
        return image == failing ? std::nullopt : std::optional<std::string>("read");
    };

    monitor();
    EXPECT_EQ(model().pendingOCRCount(), OCRScheduler::kBacklogLimit);
    ASSERT_TRUE(recognitionEnds());
    const std::optional<std::string> expected[] = {std::nullopt, "", std::nullopt, "read"};
    for (std::size_t index = 0; index < std::size(expected); ++index)
        EXPECT_EQ(store.fetchItem(clips[index]->id)->ocrText, expected[index]) << index;
}

// The warm-up runs the recognizer on an image that belongs to no clip, so it neither counts as
// pending nor leaves anything in the history.
TEST_F(ClipboardMonitorTest, WithoutABacklogTheEngineIsWarmedUpOnce) {
    std::atomic<int> recognitions = 0;
    options.enableOCR = true;
    options.launchOCRDelay = 0;
    options.ocrRecognizer = [&](const Bytes&) { return std::to_string(++recognitions); };
    monitor();
    EXPECT_TRUE(waitUntil([&] { return recognitions == 1; }));
    EXPECT_EQ(model().pendingOCRCount(), 0);
    EXPECT_THAT(history(), IsEmpty());
}

TEST_F(ClipboardMonitorTest, AFreshCopyIsRecognisedBeforeTheRestOfTheBacklog) {
    for (int width = 1; width <= 4; ++width) captureImage(filledImage({width, 1}));
    const Bytes fresh = encodedImage(filledImage({9, 1}));
    std::mutex mutex;
    std::vector<bool> wasFresh;
    std::counting_semaphore<> finishes(0);
    options.enableOCR = true;
    options.launchOCRDelay = 0;
    options.ocrRecognizer = [&](const Bytes& image) {
        {
            const std::lock_guard lock(mutex);
            wasFresh.push_back(image == fresh);
        }
        // Blocks the recognition until the test lets it go. The lock is released by then; holding
        // it would stall the other recognition and started().
        finishes.acquire();
        return "read";
    };
    const auto started = [&] {
        const std::lock_guard lock(mutex);
        return wasFresh.size();
    };

    monitor();
    ASSERT_TRUE(waitUntil([&] { return started() == 2; }));
    // Both places are taken by backlog images and two more are waiting, so the fresh image has to
    // overtake those two.
    copy({{kPNG, fresh}});
    finishes.release();
    ASSERT_TRUE(waitUntil([&] { return started() == 3; }));
    // With the single release above this makes five, one for each of the four backlog images and
    // the fresh one.
    finishes.release(4);
    ASSERT_TRUE(recognitionEnds());
    EXPECT_THAT(wasFresh, ElementsAre(false, false, true, false, false));
}

TEST_F(ClipboardMonitorTest, TwoRecognitionsRunAtOnceAndStoppingDropsThemAll) {
    std::atomic<int> started = 0;
    std::promise<void> proceed;
    options.enableOCR = true;
    options.launchOCRDelay = kPatienceSeconds;
    options.ocrSizeLimit.maxPixelCount = 3;
    // A shared future can be copied along with the recognizer and waited on by several workers at
    // once, which a plain future cannot.
    options.ocrRecognizer = [&, go = proceed.get_future().share()](const Bytes&) {
        ++started;
        go.wait();
        return "late";
    };
    // The two images of width 1 are the same clip and the one of 4 pixels exceeds the limit of 3,
    // so widths 1, 2 and 3 remain: three pending, two of them running.
    for (const int width : {1, 1, 2, 3, 4}) copy({{kPNG, encodedImage(filledImage({width, 1}))}});
    EXPECT_EQ(lastLogMessage(), "Skipped OCR for oversized image dimensions=4x1");
    EXPECT_EQ(model().pendingOCRCount(), 3);
    EXPECT_TRUE(waitUntil([&] { return started == 2; }));

    // Stopping must not wait for running recognitions, since these are held until proceed is set
    // further down.
    monitor().stop();
    EXPECT_EQ(model().pendingOCRCount(), 0);
    proceed.set_value();
    waitForWorkers();
    // Results that arrive late would be delivered by now. The count still at 2 shows that the
    // waiting third image was never begun.
    drainEvents();
    EXPECT_EQ(started, 2);
    for (const ClipItem& clip : store.fetchAllItems()) EXPECT_FALSE(clip.ocrText);
}

}  // namespace
}  // namespace quellio
