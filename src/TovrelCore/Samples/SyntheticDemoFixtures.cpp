/*
 * Fills a store with a small hand-written history: it creates the pinboards, builds the clips that
 * refer to them, then saves the clips one at a time. Times are counted back from the given moment,
 * so the clips have the same ages whenever it runs. No transaction is opened here, so an error
 * part of the way through ends the run after the earlier saves were made.
 */
#include "TovrelCore/Samples/SyntheticDemoFixtures.h"

#include <vector>

#include "TovrelCore/Store/TovrelStore.h"

namespace quellio::SyntheticDemoFixtures {
namespace {

constexpr const char* kDeviceName = "MacBook Pro";
constexpr const char* kLink = "https://doc.qt.io/qt-6/qgraphicsblureffect.html#blurHints-prop";
constexpr const char* kFilePath = "/Users/example/Documents/Spring-Launch-Brief.pdf";

// Carries the identifiers that the store hands out, which the clips need before they can be built.
struct DemoPinboards {
    Uuid templates;
    Uuid snippets;
    Uuid designTokens;
};

// Lists the clips from newest to oldest, from 120 seconds to 172'800 seconds (two days) before
// now. Identifier, device name and hash are left for populate to set. Without imageFilename the
// image clip is still made, but names no file.
std::vector<ClipItem> demoClips(const DemoPinboards& boards, const std::optional<std::string>& imageFilename,
                                Date now) {
    // The age is in seconds, so 540 gives a clip nine minutes old. The hex code fills both the
    // text and the colour field, and order is the place on the Design Tokens board.
    const auto designToken = [&](const char* hex, const char* title, double age, std::int64_t order) {
        return ClipItem{.kind = ClipKind::color,
                        .plainText = hex,
                        .hexColor = hex,
                        .customTitle = title,
                        .sourceAppName = "Figma",
                        .sourceAppBundleID = "com.figma.Desktop",
                        .createdAt = now - age,
                        .pinboardID = boards.designTokens,
                        .pinboardOrder = order};
    };
    // pinboardOrder counts from 0 on each board, so Snippets has its own 0 and 1. Clips without a
    // pinboardID are given no board.
    return {
        {.plainText = "Thanks for sending over the floor plan — I reviewed the north courtyard dimensions and "
                      "confirmed we have room for 140 seated guests plus the acoustic trio.",
         .customTitle = "Venue follow-up draft",
         .sourceAppName = "Mail",
         .sourceAppBundleID = "com.apple.mail",
         .createdAt = now - 120,
         .pinboardID = boards.templates,
         .pinboardOrder = 0},
        {.kind = ClipKind::link,
         .plainText = kLink,
         .urlString = kLink,
         .customTitle = "Qt Widgets Visual Effects",
         .sourceAppName = "Safari",
         .sourceAppBundleID = "com.apple.Safari",
         .createdAt = now - 360},
        designToken("#4F46E5", "Primary Indigo", 540, 0),
        {.plainText = "ctest --preset dev -R TovrelCoreTests && ./scripts/build-app.sh",
         .customTitle = "Release build command",
         .sourceAppName = "Terminal",
         .sourceAppBundleID = "com.apple.Terminal",
         .createdAt = now - 900,
         .pinboardID = boards.snippets,
         .pinboardOrder = 0},
        {.kind = ClipKind::image,
         .plainText = "Release Checklist Screenshot",
         .imageFilename = imageFilename,
         .imageSize = PixelSize{960, 600},
         .ocrText = "Q4 Architecture Review · Latency Budget 16ms · Zero External Dependencies",
         .customTitle = "Architecture Whiteboard",
         .sourceAppName = "Preview",
         .sourceAppBundleID = "com.apple.Preview",
         .createdAt = now - 1800},
        designToken("#10B981", "Success Emerald", 3200, 1),
        {.kind = ClipKind::file,
         .plainText = kFilePath,
         .filePaths = {kFilePath},
         .sourceAppName = "Finder",
         .sourceAppBundleID = "com.apple.finder",
         .createdAt = now - 5400},
        {.plainText = "730518",
         .sourceAppName = "Messages",
         .sourceAppBundleID = "com.apple.MobileSMS",
         .createdAt = now - 7200},
        {.plainText = "SELECT id, name, color FROM pinboards ORDER BY sort_order ASC;",
         .customTitle = "Pinboard query",
         .sourceAppName = "Xcode",
         .sourceAppBundleID = "com.apple.dt.Xcode",
         .createdAt = now - 172'800,
         .pinboardID = boards.snippets,
         .pinboardOrder = 1},
    };
}

}  // namespace

void populate(TovrelStore& store, const std::optional<std::string>& syntheticImageFilename, Date now) {
    // Braced initialisers run from left to right, so the boards are created in this order.
    const DemoPinboards boards{.templates = store.createPinboard("Templates", PinboardColor::indigo).id,
                               .snippets = store.createPinboard("Snippets", PinboardColor::emerald).id,
                               .designTokens = store.createPinboard("Design Tokens", PinboardColor::coral).id};
    for (ClipItem& clip : demoClips(boards, syntheticImageFilename, now)) {
        clip.id = Uuid::random();
        clip.deviceName = kDeviceName;
        // The hash comes last, when the clip's other fields are filled in.
        store.saveCapturedItem(clip.withComputedHash());
    }
}

}  // namespace quellio::SyntheticDemoFixtures
