/*
 * Drives the built program on an X11 desktop: the tests own the clipboard through xclip or a peer
 * process, simulate input, and then look at the stored clips, the log, the clipboard and what an
 * editor window receives. The home is made first, then the windows, and the program must report
 * that it captures before the first copy is made. As the work happens in other processes, results
 * are awaited with waitUntil; a wait that is expected to fail shows that something did not happen
 * within its time.
 */
#include <gmock/gmock.h>

#include <csignal>

#include <QPainter>

#include "Desktop/RunningQuellio.h"
#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/TestImages.h"
#include "Support/UserInput.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"

namespace quellio {
namespace {

using testing::HasSubstr;

/// Black type on white, each line at its baseline.
Bytes pictureOfType(QSize size, const QFont& font, const std::vector<std::pair<QPoint, QString>>& lines) {
    QImage picture = filledImage(size, Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const auto& [baseline, line] : lines) painter.drawText(baseline, line);
    // Painting must end before the image is encoded, as an active painter may still hold drawing
    // back.
    painter.end();
    return encodedImage(picture);
}

/// Two lines of words, as on a screenshot of a document.
Bytes pictureOfWords() {
    QFont font;
    font.setPixelSize(28);
    return pictureOfType({900, 400}, font,
                         {{{40, 120}, "Invoice number 4821"}, {{40, 170}, "Payment is due on Friday"}});
}

/// Two lines of large type apart, as on a slide.
Bytes pictureOfLargeType() {
    QFont font("DejaVu Sans");
    font.setPixelSize(64);
    return pictureOfType({560, 330}, font, {{{64, 120}, "Invoice 4711"}, {{64, 270}, "Total 1174"}});
}

/// Owns the clipboard with exactly these types, unlike xclip.
ChildProcess copyWithOwner(const std::vector<std::string>& assignments) {
    // The assignments become the peer's arguments as they stand, so flags such as --hand-over can
    // go in front of the type=value pairs.
    std::vector<std::string> command{builtProgram("peer-ClipboardOwner").string()};
    command.insert(command.end(), assignments.begin(), assignments.end());
    return ChildProcess(command);
}

/// Whether an application owns the clipboard, which another could then paste from.
bool isClipboardOwned() {
    // Asks for the list of types and not for text, so that an owner without any text counts too.
    return runCommand({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}).status == 0;
}

/// What the clipboard holds as text; empty when nobody owns it.
std::string clipboardText() {
    return runCommand({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"}).output;
}

/// Copies and quits at once, asking the clipboard manager to keep the copy; answers what the manager said.
std::string handOver(const std::vector<std::string>& assignments) {
    std::vector<std::string> command{"--hand-over"};
    command.insert(command.end(), assignments.begin(), assignments.end());
    ChildProcess owner = copyWithOwner(command);
    // This answer differs from both "kept\n" and "refused\n", so a peer that does not end shows up
    // as such in the failed comparison.
    if (!owner.wait()) return "still running";
    const std::string output = owner.output();
    // Finds the start of the last line by searching back from before the final newline.
    // "TARGETS\nUTF8_STRING\nkept\n" has 25 characters, so the search starts at 23, meets the
    // newline at 19 and leaves "kept\n". With a single line nothing is found and the whole output
    // is the answer.
    const std::size_t lineStart = output.rfind('\n', output.size() - 2);
    return output.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
}

/// Pastes into the editor over what it holds, and answers what it holds then.
std::string pasteInto(const EditorWindow& editor, std::string_view expected) {
    editor.activate();
    // Without the selection, the text of an earlier call would stay beside the pasted one and
    // spoil the comparison.
    userInput::press("ctrl+a");
    userInput::press("ctrl+v");
    return editor.waitForText(expected);
}

// The copies follow one another in a single run. Texts are awaited by their content, files and
// pictures by what stands at the front of the clips, where the newest one is expected.
TEST(DesktopCapture, EachKindOfCopyGivesItsRowAndAPictureOfWordsItsText) {
    const QuellioHome home;
    const EditorWindow editor;
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();

    copyWithXclip("plain words");
    const auto text = quellio.waitForClip("plain words");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->kind, "text");
    // The copy was made by xclip, yet the clip must name the editor as its source.
    EXPECT_EQ(text->sourceAppName, "Editor");

    // One copy offers the plain and the rich form together. The owner is kept in a variable, since
    // a temporary would be destroyed before the program had time to read from it.
    const ChildProcess richOwner = copyWithOwner({"UTF8_STRING=styled words", "text/rtf={\\rtf1\\ansi styled words}"});
    const auto rich = quellio.waitForClip("styled words");
    ASSERT_TRUE(rich);
    EXPECT_EQ(rich->kind, "richText");
    EXPECT_TRUE(rich->hasRTF);

    copyWithXclip("https://example.org/page");
    const auto link = quellio.waitForClip("https://example.org/page");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->kind, "link");
    EXPECT_EQ(link->urlString, "https://example.org/page");

    // The spaces around the code must not keep it from being a color: " #a1b2c3 " is awaited as
    // "#a1b2c3", and its hexColor is in capitals.
    copyWithXclip(" #a1b2c3 ");
    const auto color = quellio.waitForClip("#a1b2c3");
    ASSERT_TRUE(color);
    EXPECT_EQ(color->kind, "color");
    EXPECT_EQ(color->hexColor, "#A1B2C3");

    const auto file = writeFile(home.folder / "files" / "notes one.txt", "notes");
    const auto second = writeFile(home.folder / "files" / "two.txt", "two");
    // Lines of text/uri-list end in CRLF, and a space in a name is written as %20. The stored
    // paths must have the plain space again.
    copyWithXclip("file://" + file.parent_path().string() + "/notes%20one.txt\r\nfile://" + second.string() + "\r\n",
                  "text/uri-list");
    ASSERT_TRUE(waitUntil([&] { return quellio.clips().front().kind == "file"; })) << quellio.errors();
    EXPECT_THAT(quellio.clips().front().filePathsJSON, HasSubstr("notes one.txt"));
    EXPECT_THAT(quellio.clips().front().filePathsJSON, HasSubstr("two.txt"));

    copyWithXclip(pictureOfWords(), "image/png");
    ASSERT_TRUE(waitUntil([&] { return quellio.clips().front().kind == "image"; })) << quellio.errors();
    const StoredClip image = quellio.clips().front();
    ASSERT_TRUE(image.imageFilename);
    // The picture is drawn a second time to compare the bytes, which works because the same
    // drawing gives the same encoding. The stored file must be the copied one, not a re-encoded
    // picture.
    EXPECT_EQ(readFile(home.storeFolder() / "Images" / *image.imageFilename), pictureOfWords());
    // The recognized text may arrive after the clip itself, so it has a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return quellio.clips().front().ocrText.has_value(); }));
    EXPECT_EQ(quellio.clips().front().ocrText, "Invoice number 4821\nPayment is due on Friday");

    copyWithXclip(pictureOfLargeType(), "image/png");
    // Both of the last two clips are images, so the kind cannot tell them apart. Without waiting
    // for another file name, the next wait could be met by the text of the first picture.
    ASSERT_TRUE(waitUntil([&] { return quellio.clips().front().imageFilename != image.imageFilename; }));
    ASSERT_TRUE(waitUntil([&] { return quellio.clips().front().ocrText.has_value(); }));
    EXPECT_EQ(quellio.clips().front().ocrText, "Invoice 4711\nTotal 1174") << "large type is read as it stands";
}

/// The local files that a list of URLs names, byte for byte.
std::vector<std::string> filesInURLList(const Bytes& list) {
    std::vector<std::string> paths;
    // Splitting at the line feed leaves the carriage return on the line, and trimming takes it
    // off. A line that does not parse or names no local file adds nothing, so the callers'
    // comparison with the full list notices the loss.
    for (const std::string_view line : text::split(list, '\n')) {
        const auto url = UrlParts::parse(text::trimmed(line));
        if (auto path = url ? url->localFilePath() : std::nullopt) paths.push_back(*path);
    }
    return paths;
}

// A name that is no UTF-8 must name the same file when it is pasted or dragged out, also after the program restarted.
TEST(DesktopCapture, AFileWhoseNameIsNoUTF8IsPastedAndDraggedAsTheSameFile) {
    const QuellioHome home;
    const EditorWindow editor;
    // In UTF-8, \xE9 needs continuation bytes after it and \xFF never occurs, so the first name is
    // invalid. The second is valid but not ASCII, which tests both kinds in one list.
    const std::vector<std::string> files = {writeFile(home.folder / "files" / "caf\xE9 \xFF.txt", "latin-1"),
                                            writeFile(home.folder / "files" / "naïve.txt", "utf-8")};
    // Holds the drop, the clipboard and the paste to the same two paths in the same order, and
    // checks that these bytes still name files on the disk.
    const auto expectTheFiles = [&](const Bytes& list) {
        EXPECT_EQ(filesInURLList(list), files) << list;
        for (const std::string& file : filesInURLList(list)) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    };
    {
        // The first run has a scope of its own, so that it is over before the second one opens the
        // same home.
        RunningQuellio quellio(home);
        ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
        copyWithXclip(fileUrl(files[0]) + "\r\n" + fileUrl(files[1]) + "\r\n", "text/uri-list");
        ASSERT_TRUE(waitUntil([&] { return quellio.clips().front().kind == "file"; })) << quellio.errors();
        const std::string stored = quellio.clips().front().filePathsJSON;
        // JSON text has to be UTF-8, so the raw bytes cannot stand in it. The invalid name is kept
        // percent-encoded, "caf\xE9 \xFF.txt" as "caf%E9%20%FF.txt", while the valid one stays
        // readable.
        EXPECT_TRUE(text::isValidUtf8(stored)) << stored;
        EXPECT_THAT(stored, AllOf(HasSubstr("caf%E9%20%FF.txt"), HasSubstr("naïve.txt")));

        // The newest card, 16 points into the panel that stands 14 above the bottom of the 1920 by 1080 screen.
        editor.activate();
        userInput::press("super+shift+v");
        ASSERT_TRUE(waitUntil([&] { return !editor.hasKeyboard(); })) << quellio.errors();
        // This comes to x = 14 + 16 + 128 = 158 and y = 1080 - 14 - 164 = 902.
        const QPoint firstCard(14 + 16 + 128, 1080 - 14 - 328 / 2);
        std::vector<std::string> gesture = {"xdotool"};
        // The button goes down at the first point only. The pointer then moves 10 to the right, up
        // out of the card's middle to (158, 822), and on to the editor, where a second small move
        // follows before the release. The pauses let both programs handle each move, as a drag
        // starts and finds its target through movement.
        for (const QPoint point : {firstCard, firstCard + QPoint(10, 0), firstCard - QPoint(0, 80),
                                   EditorWindow::kInside, EditorWindow::kInside + QPoint(5, 5)}) {
            gesture.insert(gesture.end(),
                           {"mousemove", std::to_string(point.x()), std::to_string(point.y()), "sleep", "0.1"});
            if (point == firstCard) gesture.insert(gesture.end(), {"mousedown", "1"});
        }
        gesture.insert(gesture.end(), {"mouseup", "1"});
        ASSERT_EQ(runCommand(gesture).status, 0);
        ASSERT_TRUE(waitUntil([&] { return !editor.pastedData("text/uri-list").empty(); })) << quellio.errors();
        expectTheFiles(editor.pastedData("text/uri-list"));

        quellio.process().signal(SIGTERM);
        ASSERT_EQ(quellio.waitForExit(), 0) << quellio.errors();
    }

    // This run makes no copy, so the clip that it finds and pastes was stored by the run before.
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    editor.activate();
    userInput::press("super+shift+v");
    ASSERT_TRUE(waitUntil([&] { return !editor.hasKeyboard(); })) << quellio.errors();
    userInput::type("caf");
    userInput::press("Return");
    const auto offered = [] { return outputOf({"xclip", "-o", "-selection", "clipboard", "-t", "text/uri-list"}); };
    ASSERT_TRUE(waitUntil([&] { return !offered().empty(); })) << quellio.errors();
    expectTheFiles(offered());
    // What the drop left behind carries the clip's identity, which a paste does not.
    ASSERT_TRUE(waitUntil([&] { return !std::ranges::count(editor.pastedTypes(), "app.quellio.clip-id"); }));
    expectTheFiles(editor.pastedData("text/uri-list"));
    // In this type the first line is the operation and the URLs follow, one on each line.
    EXPECT_THAT(editor.pastedData("x-special/gnome-copied-files"), testing::StartsWith("copy\n" + fileUrl(files[0])));
}

// Tries three reasons for privacy: a hint in the copy, a password manager as its source, and
// paused capture. The peer prints what it is asked for, so each wait for TARGETS makes sure that
// the copy was noticed; without it, finding no secret at the end would prove nothing.
TEST(DesktopCapture, PrivateCopiesLeaveNothingOnDiskOrInTheLog) {
    const QuellioHome home;
    const EditorWindow editor;
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();

    const ChildProcess vault = copyWithOwner({"UTF8_STRING=hinted-secret", "x-kde-passwordManagerHint=secret"});
    ASSERT_TRUE(waitUntil([&] { return vault.output().find("TARGETS") != std::string::npos; }));

    {
        // Nothing in this copy marks it as private; only the name of the window opened around it
        // does.
        const EditorWindow passwordManager("KeePassXC");
        const ChildProcess ignored = copyWithOwner({"UTF8_STRING=ignored-secret"});
        ASSERT_TRUE(waitUntil([&] { return ignored.output().find("TARGETS") != std::string::npos; }));
    }
    editor.activate();
    // A later copy that is stored shows that capture goes on, and that the one before was passed
    // over and is not merely late.
    ASSERT_TRUE(quellio.copyUntilStored("after the password manager"));

    // The panel's own key pauses capture, and the same key resumes it.
    editor.activate();
    userInput::press("super+shift+v");
    // The key for pausing belongs to the panel, so the panel has to be up before it is pressed.
    ASSERT_TRUE(waitUntil([&] { return quellio.errors().find("Stavel show") != std::string::npos; }));
    userInput::press("ctrl+t");
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    const ChildProcess paused = copyWithOwner({"UTF8_STRING=paused-secret"});
    ASSERT_TRUE(waitUntil([&] { return paused.output().find("TARGETS") != std::string::npos; }));

    userInput::press("super+shift+v");
    userInput::press("ctrl+t");
    userInput::press("Escape");
    ASSERT_TRUE(waitUntil([&] { return editor.hasKeyboard(); }));
    ASSERT_TRUE(quellio.copyUntilStored("after the pause"));

    // The program is stopped before the search, so that what it writes while quitting is searched
    // as well.
    quellio.process().signal(SIGTERM);
    ASSERT_EQ(quellio.waitForExit(), 0) << quellio.errors();
    const std::string everything = home.everything() + quellio.errors() + quellio.process().output();
    for (const char* secret : {"hinted-secret", "ignored-secret", "paused-secret"}) {
        EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
    }
    // Only the list of types was requested. The hint in it was enough, and the secret itself never
    // left its owner.
    EXPECT_EQ(vault.output(), "TARGETS\n");
}

TEST(DesktopCapture, AHungOwnerOrACorruptImageLosesNothingElseAndAKillLosesNoStoredClip) {
    const QuellioHome home;
    const EditorWindow editor;
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();

    const ChildProcess hung = copyWithOwner({"UTF8_STRING=@hang"});
    // The peer has now been asked for its text, so the next copy arrives while that request is
    // still open.
    ASSERT_TRUE(waitUntil([&] { return hung.output().ends_with("UTF8_STRING\n"); }));
    copyWithXclip("after a hung owner");
    ASSERT_TRUE(quellio.waitForClip("after a hung owner")) << quellio.errors();

    // The bytes start with the PNG signature and go on as plain text, so a look at the signature
    // alone would take them for a picture.
    copyWithXclip("\x89PNG\r\n\x1A\ncorrupt", "image/png");
    copyWithXclip("after a corrupt image");
    ASSERT_TRUE(quellio.waitForClip("after a corrupt image")) << quellio.errors();

    copyWithXclip("the last copy");
    ASSERT_TRUE(quellio.waitForClip("the last copy"));
    const std::size_t stored = quellio.clips().size();
    // SIGKILL cannot be handled, so the program gets no chance to save anything. What was counted
    // just before must already be on the disk.
    quellio.process().signal(SIGKILL);
    ASSERT_TRUE(quellio.waitForExit());

    // Reads the store without the program first, and then through a new run, which must be able to
    // open what the killed one left.
    EXPECT_EQ(storedClips(home.storeFolder()).size(), stored);
    RunningQuellio again(home);
    ASSERT_TRUE(again.waitUntilCapturing()) << again.errors();
    EXPECT_TRUE(again.waitForClip("the last copy"));
    EXPECT_TRUE(again.waitForClip("after a hung owner"));
}

TEST(DesktopCapture, ACopyOutlivesTheApplicationThatMadeItButASecretDoesNot) {
    const QuellioHome home;
    const EditorWindow reader("Reader");
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();

    {
        ChildProcess owner = copyWithOwner({"UTF8_STRING=left behind"});
        // The program must have the copy before its owner is killed, or there would be nothing to
        // offer again.
        ASSERT_TRUE(quellio.waitForClip("left behind")) << quellio.errors();
        owner.signal(SIGKILL);
        ASSERT_TRUE(owner.wait());
    }
    EXPECT_EQ(pasteInto(reader, "left behind"), "left behind") << "after an owner that went without a word";

    // Copied and gone at once, as GTK and Qt applications go, asking the clipboard manager to keep the copy first.
    ChildProcess handedOver = copyWithOwner({"--hand-over", "UTF8_STRING=handed over"});
    ASSERT_TRUE(handedOver.wait());
    // The peer's output is the whole conversation: asked for its types, asked for the text, and
    // told that the copy is kept.
    EXPECT_EQ(handedOver.output(), "TARGETS\nUTF8_STRING\nkept\n");
    EXPECT_EQ(pasteInto(reader, "handed over"), "handed over") << "after an owner that handed its copy over";
    EXPECT_EQ(handOver({"--give-up", "UTF8_STRING=handed over and given up"}), "kept\n");
    EXPECT_EQ(pasteInto(reader, "handed over and given up"), "handed over and given up")
        << "after an owner that handed its copy over and then gave the clipboard up";
    {
        // A real editor takes the place of the peer here, and its quitting is what hands the copy
        // over.
        EditorWindow writer("Writer");
        userInput::type("copied in a Qt editor");
        userInput::press("ctrl+a");
        userInput::press("ctrl+c");
        ASSERT_TRUE(writer.quit());
    }
    EXPECT_EQ(pasteInto(reader, "copied in a Qt editor"), "copied in a Qt editor");

    ChildProcess vault =
        copyWithOwner({"--hand-over", "UTF8_STRING=hinted-secret", "x-kde-passwordManagerHint=secret"});
    ASSERT_TRUE(vault.wait());
    // There is no UTF8_STRING line before the refusal: the text is not requested once the hint is
    // seen.
    EXPECT_EQ(vault.output(), "TARGETS\nrefused\n");
    EXPECT_FALSE(waitUntil(isClipboardOwned, 1.0)) << "neither the secret nor an older clip is put back";
    // The front clip is still the one from before, so the refused secret has not entered the
    // history either.
    EXPECT_EQ(quellio.clips().front().plainText, "copied in a Qt editor");
}

// A newer copy must win over the take-back of the older one, however close behind it comes.
TEST(DesktopCapture, ACopyMadeAsTheOwnerBeforeQuitsIsNeverReplacedByTheOlderOne) {
    const QuellioHome home;
    const EditorWindow editor;
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();

    // A race shows itself only sometimes, hence the many rounds. The number in each text keeps a
    // round from being satisfied by the clip of an earlier one.
    for (int round = 0; round < 20; ++round) {
        const std::string older = "older " + std::to_string(round);
        const std::string newer = "newer " + std::to_string(round);
        ChildProcess quitting = copyWithOwner({"UTF8_STRING=" + older});
        // Only a stored copy can be taken back, so without this wait there might be no older text
        // to compete with the newer.
        ASSERT_TRUE(quellio.waitForClip(older)) << quellio.errors();
        // At once for half of the rounds, and then later and later, up to 45 ms.
        const int delay = round < 10 ? 0 : (round - 10) * 5;
        const ChildProcess copying = copyWithOwner({"--after-owner", std::to_string(delay), "UTF8_STRING=" + newer});
        // The peer must be watching before the owner is killed, or it could miss the moment that
        // its delay counts from.
        ASSERT_TRUE(waitUntil([&] { return copying.output() == "watching\n"; }));
        quitting.signal(SIGKILL);
        ASSERT_TRUE(quitting.wait());
        ASSERT_TRUE(waitUntil([&] { return clipboardText() == newer; }, 2.0)) << round << ": " << clipboardText();
        // Seeing the newer text once is not enough, as a late take-back could still replace it. It
        // has to stay for another 0.3 seconds.
        EXPECT_FALSE(waitUntil([&] { return clipboardText() != newer; }, 0.3)) << round << ": " << clipboardText();
        ASSERT_TRUE(quellio.waitForClip(newer)) << round;
    }
}

TEST(DesktopCapture, ASecretThatTheHistoryKeepsStillGoesWithItsOwner) {
    const QuellioHome home;
    // The settings are a JSON text inside a JSON string, hence the escaped quotes. They are
    // written before the program starts, so that its first copy is already judged by them.
    writeFile(home.folder / "config" / "Quellio" / "defaults.json",
              R"({"app.quellio.Quellio.settings.v1":"{\"hasCompletedOnboarding\":true,)"
              R"(\"ignoreConfidential\":false,\"ignoreTransient\":false}"})");
    const EditorWindow editor;
    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();

    for (const auto& [secret, marker] : {std::pair{"concealed secret", "org.nspasteboard.ConcealedType=1"},
                                         std::pair{"hinted secret", "x-kde-passwordManagerHint=secret"},
                                         std::pair{"transient secret", "org.nspasteboard.TransientType=1"}}) {
        // Keeping a clip in the history and keeping it on the clipboard are separate decisions:
        // these settings allow the first, and the marker still forbids the second.
        EXPECT_EQ(handOver({"UTF8_STRING=" + std::string(secret), marker}), "refused\n") << secret;
        EXPECT_TRUE(quellio.waitForClip(secret)) << "the settings let the history keep it";
        EXPECT_FALSE(waitUntil(isClipboardOwned, 1.0)) << secret << " is not offered again, nor an older clip";
    }
    {
        ChildProcess owner =
            copyWithOwner({"UTF8_STRING=secret of a crashed vault", "org.nspasteboard.ConcealedType=1"});
        // Here nobody asks for a hand-over. The program has to remember from the capture that the
        // copy was marked, since the owner can no longer be asked.
        ASSERT_TRUE(quellio.waitForClip("secret of a crashed vault"));
        owner.signal(SIGKILL);
        ASSERT_TRUE(owner.wait());
    }
    EXPECT_FALSE(waitUntil(isClipboardOwned, 1.0)) << "nor after an owner that went without a word";
}

/// The log lines of the program that say who is the clipboard manager.
std::size_t managerLines(const RunningQuellio& quellio, std::string_view holder) {
    // Counts over the whole log so far, so callers expect 1 after the first change to a holder and
    // 2 after the second.
    return countOf(quellio.errors(), std::string("[clipboard] ") + std::string(holder));
}

// Managers of the desktop do not take the role from one another, and a check or a passing launch takes it from nobody.
TEST(DesktopCapture, TheClipboardManagerRoleIsTakenOnlyWhileNobodyHoldsItAndOnlyByTheRunningProgram) {
    const QuellioHome home;
    const EditorWindow editor;
    // Another clipboard manager, which prints "manager" once it holds the role and "lost" when it is taken from it.
    const std::vector<std::string> otherManager = {builtProgram("peer-ClipboardOwner").string(), "--manager"};
    // Optional, so that the process object can be destroyed in the middle of the test. The role
    // must be held before the program starts, or the program could find it free.
    std::optional<ChildProcess> first(std::in_place, otherManager);
    ASSERT_TRUE(waitUntil([&] { return first->output() == "manager\n"; })) << first->errors();

    RunningQuellio quellio(home);
    ASSERT_TRUE(quellio.waitUntilCapturing()) << quellio.errors();
    ASSERT_TRUE(waitUntil([&] { return managerLines(quellio, "The clipboard manager is another program") == 1; }))
        << quellio.errors();
    EXPECT_EQ(managerLines(quellio, "Quellio is the clipboard manager"), 0);
    EXPECT_EQ(first->output(), "manager\n") << "the manager that came first keeps the role";
    first->signal(SIGTERM);
    ASSERT_TRUE(first->wait());
    first.reset();
    EXPECT_TRUE(waitUntil([&] { return managerLines(quellio, "Quellio is the clipboard manager") == 1; }, 1.0));

    // The check runs beside the first program on the same display, but with a store of its own.
    const CommandResult check =
        runCommand({builtProgram("quellio").string(), "--smoke-test", "--demo-store", (home.folder / "check").string()},
                   {.environment = home.environment()});
    EXPECT_EQ(check.status, 0) << check.errors;
    EXPECT_EQ(handOver({"UTF8_STRING=after a check"}), "kept\n") << "the role is still ours after a check";

    ChildProcess later(otherManager);
    ASSERT_TRUE(waitUntil([&] { return later.output() == "manager\n"; })) << later.errors();
    // The later manager takes the role from the running program. The line from the start of the
    // test is still in the log, so the second one makes the count 2.
    EXPECT_TRUE(waitUntil([&] { return managerLines(quellio, "The clipboard manager is another program") == 2; }));
    EXPECT_EQ(handOver({"UTF8_STRING=to the other manager"}), "refused\n") << "the other manager answers now";
    // A "lost" line would follow here if the program had taken the role back while the other
    // manager was alive.
    EXPECT_EQ(later.output(), "manager\n") << "a newer manager is not pushed out";
    later.signal(SIGTERM);
    ASSERT_TRUE(later.wait());
    EXPECT_TRUE(waitUntil([&] { return managerLines(quellio, "Quellio is the clipboard manager") == 2; }, 1.0))
        << "the role is ours again within a second";
    EXPECT_EQ(handOver({"UTF8_STRING=after the other manager"}), "kept\n");
}

}  // namespace
}  // namespace quellio
