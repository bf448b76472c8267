/*
 * Pastes clips of each kind from the model into an editor window through the system clipboard and
 * compares the types and data that arrive. A monitor runs on the same model during all pastes and
 * would capture them as new clips if it did not know them as its own. After the last paste a
 * separate program copies a text; its arrival proves that the monitor was working, and the list
 * may differ by that one clip only.
 */
#include <gmock/gmock.h>

#include <ranges>

#include <QImage>

#include "Support/Core/Wait.h"
#include "Support/EditorWindow.h"
#include "Support/ModelFixture.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelServices/Capture/ClipboardMonitor.h"

namespace quellio {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

/// The model on the X server's clipboard, with real key strokes, a running monitor and an editor in front.
class DesktopPaste : public testing::Test {
protected:
    // One paste: what is selected, how it is pasted, and what the receiving window must and must
    // not be offered.
    struct Case {
        /// Several are pasted as a selection.
        std::vector<ClipRef> clips;
        bool asPlainText;
        /// Each type that must arrive, with what it must hold.
        std::vector<std::pair<std::string, Bytes>> expected;
        // A type that must be missing, such as text/html when a rich clip is pasted as plain text.
        std::string absentType;
    };

    // Pastes the clips and waits until the editor has received something. A single clip is pasted
    // by its id; several are first selected in the order listed, which need not be the order in
    // which they must arrive.
    void expectToArrive(AppModel& model, const Case& each) {
        // A new window for each case starts with no pasted types, so the wait below cannot be
        // satisfied by the paste before.
        const EditorWindow editor;
        if (each.clips.size() == 1) {
            model.pasteItem(each.clips.front()->id, each.asPlainText);
        } else {
            model.selectSingle(each.clips.front()->id);
            for (const ClipRef& clip : each.clips | std::views::drop(1)) model.toggleSelection(clip->id);
            model.pasteSelected(each.asPlainText);
        }
        // The paste goes through another window's event handling, so it is waited for; on a
        // timeout the model's toast tells why.
        ASSERT_TRUE(waitUntil([&] { return !editor.pastedTypes().empty(); })) << model.toastMessage().value_or("");
        // A substring is enough, because the name of a pasted image file is not known beforehand
        // beyond its ending.
        for (const auto& [type, data] : each.expected) EXPECT_THAT(editor.pastedData(type), HasSubstr(data)) << type;
        EXPECT_THAT(editor.pastedTypes(), Not(Contains(each.absentType)));
    }

    ModelFixture history;
    const std::unique_ptr<Pasteboard> clipboard = Pasteboard::openGeneral();
    // Holds on to the two members above, so it has to be declared after them: members are built in
    // this order and destroyed in reverse.
    DirectPasteService directPaste{*clipboard, history.exporter};
};

TEST_F(DesktopPaste, EachKindArrivesInAnotherApplicationAndIsNotCapturedAgain) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const std::string link = "https://example.org/a?b=c";
    const std::string file = writeFile(history.folder / "two words.txt", "text");
    const std::string otherFile = writeFile(history.folder / "other.txt", "more");
    // The recognised text is what this image yields when it is pasted as plain text.
    const ClipRef image = history.captureImage(picture, "Recognised");
    const ClipRef document = history.capture(ClipItem{.kind = ClipKind::file, .filePaths = {file}});
    const ClipRef otherDocument = history.capture(ClipItem{.kind = ClipKind::file, .filePaths = {otherFile}});
    const ClipRef older = history.capture("older");
    const ClipRef newer = history.capture("newer");
    const ClipRef rich = history.capture(ClipItem{
        .kind = ClipKind::richText, .plainText = "bold", .rtfData = R"({\rtf1\b bold})", .htmlString = "<b>bold</b>"});
    // The expected order of several clips differs from the listed one on purpose. The last case
    // selects other.txt, the image and "two words.txt", but they were copied as image, "two
    // words.txt", other.txt, and so they must arrive.
    const Case cases[] = {
        {{history.capture("Grüße 🌍")}, false, {{"text/plain", "Grüße 🌍"}}, "text/html"},
        {{rich},
         false,
         {{"text/plain", "bold"}, {"text/html", "<b>bold</b>"}, {"text/rtf", R"({\rtf1\b bold})"}},
         "image/png"},
        {{rich}, true, {{"text/plain", "bold"}}, "text/html"},
        // Qt presents the link's own type as a list of one address.
        {{history.capture(ClipItem{.kind = ClipKind::link, .plainText = link, .urlString = link})},
         false,
         {{"text/plain", link}, {"text/uri-list", link}},
         "text/html"},
        {{history.capture(ClipItem{.kind = ClipKind::color, .plainText = "#2563EB", .hexColor = "#2563EB"})},
         false,
         {{"text/plain", "#2563EB"}},
         "text/html"},
        {{image},
         false,
         {{"image/png", readFile(history.store.imageURL(*image->imageFilename).value())}},
         "text/plain"},
        {{image}, true, {{"text/plain", "Recognised"}}, "image/png"},
        {{document}, false, {{"text/uri-list", fileUrl(file)}}, "image/png"},
        // Several clips: texts joined in the order in which they were copied, files and images as one list.
        {{newer, older}, false, {{"text/plain", "older\nnewer"}}, "text/html"},
        {{otherDocument, image, document},
         false,
         {{"text/uri-list", text::concat(".png\r\n", fileUrl(file), "\r\n", fileUrl(otherFile), "\r\n")}},
         "image/png"},
    };
    // Created after the captures above, so that it loads them from the store as its starting
    // history.
    AppModel model({.store = history.store, .defaults = history.defaults, .directPaste = directPaste});
    ClipboardMonitor monitor(model);
    monitor.start();
    // Copied before the first paste, to notice a clip that was added, moved or replaced by any of
    // them.
    std::vector<ClipRef> expectedHistory(model.items()->begin(), model.items()->end());

    for (const Case& each : cases) {
        SCOPED_TRACE(text::concat(rawValue(each.clips.front()->kind), " x", each.clips.size(),
                                  each.asPlainText ? " as plain text" : ""));
        expectToArrive(model, each);
    }

    // A real copy shows that the monitor was listening all along.
    const ChildProcess copier({"xclip", "-quiet", "-selection", "clipboard"}, {.input = "a real copy"});
    ASSERT_TRUE(waitUntil([&] { return model.items()->front()->plainText == "a real copy"; }));
    // The expected list grows by the real copy alone; a paste that had been captured would make
    // the lists differ.
    expectedHistory.insert(expectedHistory.begin(), model.items()->front());
    EXPECT_EQ(*model.items(), expectedHistory);
}

}  // namespace
}  // namespace quellio
