/*
 * Checks both ends of a card drag: the mime data a clip or several clips put on offer, and how
 * dropped data is turned back into a clip or pinboard id. Outgoing data carries file URLs for
 * other programs and the clip id under the app's own type, so a drop inside the app can tell which
 * clip it was. Incoming data is checked through decoding and through the receiving call, which
 * reports acceptance and hands over the payload separately.
 */
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "Support/Core/Wait.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/TestImages.h"
#include "TovrelServices/Paste/ClipPasteboardWriter.h"
#include "TovrelUI/Cards/ClipDrop.h"

namespace quellio {
namespace {

class ClipDropTest : public testing::Test, public ModelFixture {};

// Going through toLocalFile undoes the URL encoding, so a name with a space, such as "b c.png",
// compares as a plain path.
QStringList localFiles(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) paths << url.toLocalFile();
    return paths;
}

TEST_F(ClipDropTest, AClipOfSeveralFilesDragsThemAll) {
    const ClipRef files = capture(
        ClipItem{.kind = ClipKind::file, .plainText = "a.txt", .filePaths = {"/tmp/a.txt", "/tmp/b c.png", "/tmp/d"}});
    const std::unique_ptr<QMimeData> data = ClipDrop::dragProvider(files, model());
    EXPECT_EQ(localFiles(*data), QStringList({"/tmp/a.txt", "/tmp/b c.png", "/tmp/d"}));
    EXPECT_EQ(data->data(ClipPasteboardWriter::kClipIDType), QByteArray::fromStdString(files->id.string()));
    EXPECT_EQ(ClipDrop::decode(*data), (ClipDrop::Payload{ClipDrop::Payload::Kind::clip, files->id}));
}

TEST_F(ClipDropTest, SeveralImagesDragAsTheirFiles) {
    const ClipRef first = captureImage(filledImage({8, 8}, Qt::red));
    const ClipRef second = captureImage(filledImage({8, 8}, Qt::blue));
    const std::vector<ClipRef> clips{first, second};
    const std::unique_ptr<QMimeData> data = ClipDrop::dragProvider(clips, model());
    EXPECT_EQ(data->urls().size(), 2);
    EXPECT_FALSE(data->hasImage()) << "a reader that takes pixels would get the first image only";
    // A drag of several clips still decodes to one payload, the first clip's id.
    EXPECT_EQ(ClipDrop::decode(*data)->id, first->id);
}

TEST_F(ClipDropTest, ReadsAClipOrAPinboardAndNothingElse) {
    const Uuid id = Uuid::random();
    const std::string upper = id.string();
    std::string lower = upper;
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    using Kind = ClipDrop::Payload::Kind;
    struct Case {
        const char* type;
        std::string content;
        bool accepted;
        std::optional<ClipDrop::Payload> payload;
    };
    // Acceptance goes by type and the payload by content, so plain text is accepted even when it
    // yields nothing. Blanks around a clip id are ignored, while a pinboard needs its prefix at
    // the very start and the id right behind it.
    const Case cases[] = {
        {ClipPasteboardWriter::kClipIDType, " " + upper + "\n", true, ClipDrop::Payload{Kind::clip, id}},
        {ClipPasteboardWriter::kClipIDType, lower, true, ClipDrop::Payload{Kind::clip, id}},
        {"text/plain", "pinboard:" + upper, true, ClipDrop::Payload{Kind::pinboard, id}},
        {"text/plain", "pinboard: " + upper, true, std::nullopt},
        {"text/plain", " pinboard:" + upper, true, std::nullopt},
        {"text/plain", "Just some words", true, std::nullopt},
        {"text/uri-list", "file:///tmp/a.txt\r\n", false, std::nullopt},
        {"image/png", "not really", false, std::nullopt},
    };
    for (const Case& testCase : cases) {
        QMimeData data;
        data.setData(testCase.type, QByteArray::fromStdString(testCase.content));
        std::optional<ClipDrop::Payload> received;
        EXPECT_EQ(ClipDrop::receive(data, [&](ClipDrop::Payload payload) { received = payload; }), testCase.accepted)
            << testCase.content;
        // The payload may arrive through the event loop, after receive has returned. Draining here
        // also keeps a late callback from writing to this round's local variable after it is gone.
        drainEvents();
        EXPECT_EQ(received, testCase.payload) << testCase.content;
    }

    // The two ids differ, so the result shows which entry was read.
    QMimeData both;
    both.setText(QString::fromStdString("pinboard:" + Uuid::random().string()));
    both.setData(ClipPasteboardWriter::kClipIDType, QByteArray::fromStdString(upper));
    EXPECT_EQ(ClipDrop::decode(both), (ClipDrop::Payload{Kind::clip, id})) << "a clip wins over a pinboard";
}

}  // namespace
}  // namespace quellio
