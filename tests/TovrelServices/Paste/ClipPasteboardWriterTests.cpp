/*
 * Checks what a list of clips turns into on the clipboard or in a drag: how many items, which
 * types in which order, and what data. The clips are captured into the fixture's store, where
 * pictures live as files, and the writer reads them from there. Pictures that must travel as files
 * go through the exporter, and some tests pass the result through the fixture's pasteboard to read
 * it back as a receiver would.
 */
#include <gmock/gmock.h>

#include "Support/ModelFixture.h"
#include "Support/TestImages.h"
#include "TovrelPlatform/Images/ImageCoding.h"
#include "TovrelServices/Paste/ClipPasteboardWriter.h"

namespace quellio {
namespace {

using namespace PasteboardType;
using ClipPasteboardWriter::kClipIDType;
using ClipPasteboardWriter::Route;
using testing::ElementsAre;

// The helpers fix the store and the exporter, so a test names only what it varies: the clips,
// plain text or not, and the route.
class ClipPasteboardWriterTest : public testing::Test, public ModelFixture {
protected:
    std::vector<PasteboardItem> itemsFor(const std::vector<ClipRef>& clips, bool asPlainText = false,
                                         Route route = Route::paste) {
        return ClipPasteboardWriter::pasteboardItems(clips, asPlainText, route, store, exporter);
    }

    ClipRef link(const std::string& url) {
        return capture({.kind = ClipKind::link, .plainText = url, .urlString = url});
    }
};

// Several clips without pictures join into one item, their texts separated by line breaks.
TEST_F(ClipPasteboardWriterTest, EachKindHasItsRepresentations) {
    const ClipRef rich =
        capture({.kind = ClipKind::richText, .plainText = "bold", .rtfData = "{\\rtf1}", .htmlString = "<b>"});
    const ClipRef web = link("HTTPS://example.org");
    const ClipRef scan = captureImage(filledImage({2, 2}), "words");
    const ClipRef photo = captureImage(filledImage({3, 3}), "");
    // The file name is set but no such file was stored, so this picture can contribute only its
    // text.
    const ClipRef lost = capture({.kind = ClipKind::image, .plainText = "lost", .imageFilename = "missing.png"});
    const ClipRef files = capture({.kind = ClipKind::file, .filePaths = {"/a", "/b"}});
    struct Case {
        std::vector<ClipRef> clips;
        bool asPlainText;
        std::vector<std::string> types;
        std::optional<std::string> string;
    };
    // Types are compared in order, the richest first. A web address also goes out as a URL, with
    // its scheme matched regardless of case, while the ftp address stays a mere string. Plain text
    // turns a picture into its recognized words, but a picture without any is still handed out as
    // a picture rather than as nothing.
    const Case cases[] = {{{rich}, false, {kRTF, kHTML, kString}, "bold"},
                          {{rich}, true, {kString}, "bold"},
                          {{web}, false, {kString, kURL}, "HTTPS://example.org"},
                          {{web}, true, {kString}, "HTTPS://example.org"},
                          {{link("ftp://example.org")}, false, {kString}, "ftp://example.org"},
                          {{scan}, false, {kPNG, kTIFF}, std::nullopt},
                          {{scan}, true, {kString}, "words"},
                          {{photo}, true, {kPNG, kTIFF}, std::nullopt},
                          {{files}, true, {kString}, "/a\n/b"},
                          {{rich, web, files}, false, {kString}, "bold\nHTTPS://example.org\n/a\n/b"},
                          {{lost, files}, true, {kString}, "lost\n/a\n/b"}};
    for (const auto& [clips, asPlainText, types, string] : cases) {
        const auto items = itemsFor(clips, asPlainText);
        ASSERT_EQ(items.size(), 1U);
        EXPECT_EQ(items[0].types(), types);
        // A picture must have no string at all, hence nullopt and not an empty text.
        EXPECT_EQ(items[0].data(kString), string);
    }
    // No clips give no items, not one empty item.
    EXPECT_THAT(itemsFor({}), ElementsAre());
}

// The three are lost in different ways: no file name, a name without a file, and a missing file
// whose text had been recognized. Their plain texts are only a label or a path, which nobody wants
// pasted in place of a picture, so just the recognized words may go out, and only as plain text.
TEST_F(ClipPasteboardWriterTest, APictureThatIsGoneGivesNothingButItsRecognizedText) {
    const ClipRef unnamed = capture({.kind = ClipKind::image, .plainText = "Image (300 × 200)"});
    const ClipRef missing = capture({.kind = ClipKind::image, .plainText = "/a/x.png", .imageFilename = "gone.png"});
    const ClipRef read = capture(
        {.kind = ClipKind::image, .plainText = "Image (2 × 2)", .imageFilename = "read.png", .ocrText = "words"});
    for (const ClipRef& clip : {unnamed, missing, read}) {
        EXPECT_TRUE(ClipPasteboardWriter::hasLostPicture(*clip, store));
        EXPECT_THAT(itemsFor({clip}), ElementsAre()) << clip->plainText;
        EXPECT_THAT(itemsFor({clip}, false, Route::drag), ElementsAre());
    }
    EXPECT_THAT(itemsFor({unnamed, missing}), ElementsAre());
    EXPECT_THAT(itemsFor({unnamed}, true), ElementsAre());
    EXPECT_EQ(itemsFor({read}, true).at(0).data(kString), "words");
    // The picture of this clip is still lost, but as plain text there is something to give; the
    // two questions have to be asked separately.
    EXPECT_FALSE(ClipPasteboardWriter::handsOutNothing(*read, true, store));
    EXPECT_FALSE(ClipPasteboardWriter::hasLostPicture(*captureImage(filledImage({2, 2})), store));
}

// The byte E9 alone is not valid UTF-8. A conversion to text on the way would replace it, and the
// receiver would see another file name. It must appear as %E9 in the URL and as the same single
// byte after reading back.
TEST_F(ClipPasteboardWriterTest, APictureFromAFileGoesOutUnderThatFilesOwnName) {
    const ClipRef stored = captureImage(filledImage({2, 2}));
    // The copy keeps the stored picture's file name, so the writer still finds the pixels, while
    // the added path supplies the name to export under.
    ClipItem fromFile = *stored;
    fromFile.filePaths = {"/photos/caf\xE9.png"};  // Latin-1, as an older file system wrote it
    const auto url = itemsFor({makeClipRef(fromFile)}).at(0).data(kFileURL).value();
    EXPECT_THAT(url, testing::EndsWith("/caf%E9.png"));
    ASSERT_TRUE(pasteboard.write(itemsFor({makeClipRef(fromFile)})));
    EXPECT_THAT(pasteboard.contents()->filePaths().at(0).bytes(), testing::EndsWith("/caf\xE9.png"));
}

// The PNG must be the stored file byte for byte, not encoded anew. The TIFF is another encoding,
// so it is compared by its pixels, and noise makes a swapped or shifted pixel show.
TEST_F(ClipPasteboardWriterTest, AnImageGoesOutAsStoredAndAsTIFFOnRequest) {
    const QImage image = noiseImage({5, 4});
    const ClipRef clip = captureImage(image);
    const PasteboardItem item = itemsFor({clip}).at(0);
    EXPECT_EQ(item.data(kPNG), readFile(store.imageURL(*clip->imageFilename).value()));
    const Bytes tiff = item.data(kTIFF).value();
    EXPECT_TRUE(hasTIFFSignature(tiff));
    EXPECT_EQ(decodeImageBytes(tiff), image);
}

// With several clips, pictures go out as files so that they can stand beside real files. The
// widths 2 and 3 tell which picture is which and prove the order. The space and the # have to be
// escaped in the URL, or the path would end at the #.
TEST_F(ClipPasteboardWriterTest, NoneOfSeveralImagesAndFilesIsLost) {
    const std::vector<ClipRef> clips = {captureImage(filledImage({2, 2})), captureImage(filledImage({3, 3})),
                                        capture({.kind = ClipKind::file, .filePaths = {"/a b#1", "/c"}})};
    pasteboard.write(itemsFor(clips));
    const auto paths = pasteboard.contents()->filePaths();
    ASSERT_THAT(paths, ElementsAre(testing::_, testing::_, "/a b#1", "/c"));
    EXPECT_EQ(decodeImageFile(paths[0].native()).width(), 2);
    EXPECT_EQ(decodeImageFile(paths[1].native()).width(), 3);
}

// A drag offers a PNG and a file but no TIFF, and adds the clip's id. With several clips, each
// item carries the id of its own clip, so the first names the words.
TEST_F(ClipPasteboardWriterTest, ADragNamesItsClipsAndSurvivesAFailedExport) {
    const ClipRef image = captureImage(filledImage({2, 2}));
    const ClipRef words = capture("words");
    EXPECT_THAT(itemsFor({image}, false, Route::drag).at(0).types(), ElementsAre(kPNG, kFileURL, kClipIDType));
    EXPECT_EQ(itemsFor({words, image}, false, Route::drag).at(0).data(kClipIDType), words->id.string());

    // The drags above have created the export folder. Putting a plain file in its place makes
    // every export fail, and the drag must then go on without the file URL instead of being called
    // off.
    std::filesystem::remove_all(exporter.rootDirectory());
    writeFile(exporter.rootDirectory(), "in the way");
    EXPECT_THAT(itemsFor({image}, false, Route::drag).at(0).types(), ElementsAre(kPNG, kClipIDType));
}

}  // namespace
}  // namespace quellio
