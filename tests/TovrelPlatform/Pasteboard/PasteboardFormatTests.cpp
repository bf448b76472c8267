/*
 * Checks the conversions between pasteboard types and the targets that other programs use, without
 * a display server's selections. Contents with a single foreign target are read as text, HTML, RTF
 * or file paths. In the other direction, items are written to a pasteboard in memory or turned
 * into Qt's drag data, and the resulting targets are compared byte for byte.
 */
#include <gmock/gmock.h>

#include <QMimeData>
#include <QUrl>

#include "Support/EventLoop.h"
#include "TovrelPlatform/Pasteboard/MemoryPasteboard.h"
#include "TovrelPlatform/Pasteboard/PasteboardMimeData.h"

namespace quellio {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

/// Contents with exactly one target, as another application would offer it.
class ForeignContents final : public PasteboardContents {
public:
    ForeignContents(std::string target, Bytes bytes)
        : PasteboardContents(1, {std::move(target)}), bytes_(std::move(bytes)) {}

private:
    // The name asked for is ignored, as there is one target; the limit given here is applied to
    // the bytes as offered.
    std::optional<PasteboardPayload> fetch(const std::string&, std::size_t maxBytes) const override {
        return PasteboardPayload::limited(bytes_, maxBytes);
    }

    Bytes bytes_;
};

PasteboardItem draggedImage(const std::string& url, const std::string& id) {
    PasteboardItem item;
    item.setData(PasteboardType::kPNG, "pixels");
    // The URL is passed on as it stands, so the caller has to percent-encode it.
    item.setData(PasteboardType::kFileURL, url);
    item.setData("example.id", id);
    return item;
}

TEST(PasteboardFormats, TextsArriveAsValidUTF8AndAreMeasuredAsSuch) {
    EXPECT_EQ(ForeignContents("STRING", "caf\xE9").string()->bytes, "caf\u00E9");
    // Four bytes in Latin-1 become five in UTF-8, so a limit of 4 is exceeded only once the text
    // is converted.
    EXPECT_TRUE(ForeignContents("STRING", "caf\xE9").string(4)->isOversized);
    EXPECT_EQ(ForeignContents("text/plain", "a\xFFz").string()->bytes, "a\uFFFDz");
    EXPECT_EQ(ForeignContents("application/rtf", "{\\rtf1}").rtf()->bytes, "{\\rtf1}");
    // The same markup as plain bytes and as UTF-16 in both byte orders. The UTF-16 forms take 8
    // bytes, yet fit a limit of 3, since the converted text is what counts.
    for (const Bytes& html : {"<b>"s, "\xFF\xFE<\0b\0>\0"s, "\xFE\xFF\0<\0b\0>"s}) {
        EXPECT_EQ(ForeignContents("text/html", html).html(3)->bytes, "<b>");
        EXPECT_TRUE(ForeignContents("text/html", html).html(2)->isOversized);
    }
}

TEST(PasteboardFormats, OnlyLocalFilesCountAsCopiedFiles) {
    const Bytes list =
        "# file:///comment\r\nfile:///a%20b\r\nhttps://example.org/\r\nfile://elsewhere/c\r\nfile://localhost/d\0"s;
    // The comment, the web address and the file on another host drop out; `localhost` counts as
    // this machine, and the closing zero byte is not part of the path.
    EXPECT_THAT(ForeignContents("text/uri-list", list).filePaths(), ElementsAre("/a b", "/d"));
    EXPECT_THAT(ForeignContents("x-special/gnome-copied-files", "cut\nfile:///e").filePaths(), ElementsAre("/e"));
}

TEST(PasteboardFormats, SeveralImagesBecomeOneListOfFilesWithoutPixels) {
    MemoryPasteboard pasteboard;
    pasteboard.write({draggedImage("file:///a.png", "A"), draggedImage("file:///b.png", "B")});
    const auto contents = pasteboard.contents();
    EXPECT_FALSE(contents->hasType(PasteboardType::kPNG));
    // One list ends each line with CRLF; the other, below, separates them with LF and has no end
    // of line after the last.
    EXPECT_EQ(contents->data("text/uri-list")->bytes, "file:///a.png\r\nfile:///b.png\r\n");
    EXPECT_EQ(contents->data("x-special/gnome-copied-files")->bytes, "copy\nfile:///a.png\nfile:///b.png");
    EXPECT_EQ(contents->data("example.id")->bytes, "A\nB");
}

TEST(PasteboardFormats, ADragCarriesTheSameRepresentations) {
    PasteboardItem item = draggedImage("file:///a%20b.png", "A");
    item.setData(PasteboardType::kString, "caf\u00E9");
    const auto mimeData = makeMimeData({item});
    EXPECT_EQ(mimeData->text(), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(mimeData->urls(), QList{QUrl::fromLocalFile("/a b.png")});
    EXPECT_EQ(mimeData->data("image/png"), "pixels");
    EXPECT_EQ(mimeData->data("example.id"), "A");
}

}  // namespace
}  // namespace quellio
