#include <gmock/gmock.h>

#include "TovrelCore/Recognition/OCRBacklog.h"
#include "TovrelCore/Recognition/OCRConcurrencyGate.h"
#include "TovrelCore/Recognition/OCRObservation.h"

namespace quellio {
namespace {

using testing::ElementsAre;

TEST(OCRObservations, TheTopBarOfAScreenshotIsDropped) {
    constexpr PixelSize kScreen{2880, 1800};
    constexpr PixelSize kSquare{1000, 1000};
    const std::string menus = "File Edit View Window Help";
    const std::string words = "Quarterly report";
    const std::tuple<PixelSize, std::string, double, bool> cases[] = {
        {kScreen, words, 0.97, false}, {kScreen, words, 0.955, true}, {kScreen, menus, 0.955, false},
        {kScreen, menus, 0.94, true},  {kSquare, words, 0.97, true},  {kSquare, menus, 0.91, false},
        {kSquare, menus, 0.5, true},   {kSquare, " \n", 0.5, false}};
    for (const auto& [size, line, bottom, isKept] : cases) {
        const std::vector<OCRObservation> observations = {{line, {.minY = bottom, .maxY = bottom + 0.02}},
                                                          {" last\n", {}}};
        EXPECT_EQ(filterAndJoinOCRObservations(observations, size), isKept ? line + "\nlast" : "last")
            << line << bottom;
    }
}

TEST(OCRBacklog, PicksTheNewestImagesThatLackTheirText) {
    const auto image = [](double date, std::optional<PixelSize> size, std::optional<std::string> ocrText = {}) {
        return makeClipRef({.id = Uuid::random(),
                            .kind = ClipKind::image,
                            .imageFilename = "a.png",
                            .imageSize = size,
                            .ocrText = std::move(ocrText),
                            .createdAt = Date{date}});
    };
    const std::vector<ClipRef> clips = {image(1, PixelSize{9, 9}),     image(2, PixelSize{4096, 4096}),
                                        image(3, std::nullopt),        image(4, PixelSize{4097, 4096}),
                                        image(5, PixelSize{8193, 1}),  image(6, PixelSize{65536, 65536}),
                                        image(7, PixelSize{9, 9}, ""), image(8, PixelSize{9, 9})};
    EXPECT_THAT(OCRBacklog::itemsToRead(clips, {}, 2, {clips[7]->id}), ElementsAre(clips[2], clips[1]));
    EXPECT_THAT(OCRBacklog::itemsToRead(clips, {}, -1, {}), ElementsAre());
}

TEST(OCRConcurrencyGate, FreshCapturesOvertakeTheBacklog) {
    OCRConcurrencyGate gate(2);
    std::string started;
    gate.release();  // with nothing held, this must not add a slot
    for (const char job : std::string("ABxCyD")) gate.acquire(std::isupper(job), [&, job] { started += job; });
    EXPECT_EQ(started, "AB");
    for (int finished = 0; finished < 3; ++finished) gate.release();
    EXPECT_EQ(started, "ABCDx");

    gate.cancelWaiters();
    gate.release();
    gate.acquire(false, [&] { started += 'z'; });
    EXPECT_EQ(started, "ABCDxz");
}

}  // namespace
}  // namespace quellio
