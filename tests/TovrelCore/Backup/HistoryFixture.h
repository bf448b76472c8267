/*
 * Gives the backup tests a store in a temporary folder and a way to compare whole stores.
 * HistoryFixture starts with an empty store, and fill() puts in pinboards, image files and clips
 * whose values are awkward to export. contentsOf reads clips, pinboards and image files into one
 * StoreContents, so a test can take it before and after an operation and compare the two with ==.
 */
#pragma once

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Store/TovrelStore.h"

namespace quellio {

/// Everything a store holds, to tell whether something changed it.
struct StoreContents {
    std::vector<ClipItem> items;
    std::vector<Pinboard> pinboards;
    // Keyed by file name with the full bytes as value, so a renamed, added or altered file makes
    // two contents differ.
    std::map<std::string, Bytes> images;

    bool operator==(const StoreContents&) const = default;
};

inline std::map<std::string, Bytes> imagesIn(const std::filesystem::path& folder) {
    std::map<std::string, Bytes> images;
    // A folder that cannot be listed counts as one without images.
    for (const ListedFile& file : listRegularFiles(folder).value_or(std::vector<ListedFile>{})) {
        images[file.name] = readFile(folder / file.name);
    }
    return images;
}

inline StoreContents contentsOf(const TovrelStore& store) {
    return {store.fetchAllItems(), store.fetchAllPinboards(), imagesIn(store.imagesDirectory())};
}

// Meant for literals in tests: a text that is no ISO 8601 date makes value() throw.
inline Date at(const char* iso8601) {
    return Date::parseIso8601(iso8601).value();
}

/// A store with a clip of every kind, rich payloads, pins.
struct HistoryFixture {
    // Must stay above the store, whose initialiser uses it. Members are destroyed in reverse
    // order, so the store also goes before its folder does.
    TemporaryFolder folder;
    TovrelStore store{folder / "Store"};
    Pinboard work{.id = Uuid::random(),
                  .name = "Work / Home",
                  .color = PinboardColor::rose,
                  .sortOrder = 0,
                  .createdAt = at("2024-12-01T09:00:00Z")};
    // No clip is pinned here, so a backup that kept only pinboards in use would lose it.
    Pinboard empty{.id = Uuid::random(),
                   .name = "Empty",
                   .color = PinboardColor::sky,
                   .sortOrder = 1,
                   .createdAt = at("2024-12-02T09:00:00Z")};

    // Pinboards and image files go in first because the clips refer to them by id and by name. The
    // ids are random, so two filled fixtures hold different histories.
    void fill() {
        store.upsertPinboard(work);
        store.upsertPinboard(empty);
        store.saveImageData("first image bytes", "Shot.png");
        store.saveImageData("other image bytes", "photo.jpeg");
        // The clips run from newest to oldest, one hour apart. Several values test an encoder:
        // quotes, a slash and a final line break in the text, a zero byte and 0xff in the RTF
        // data, whose length of 10 must be given for that reason, and an image height of
        // 2147483647, the largest 32-bit value.
        const std::vector<ClipItem> items = {
            {.id = Uuid::random(),
             .kind = ClipKind::text,
             .plainText = "plain \"text\" with a / slash\n",
             .sourceAppName = "Terminal",
             .sourceAppBundleID = "org.example.Terminal",
             .deviceName = "desk",
             .createdAt = at("2025-01-06T10:00:00Z")},
            {.id = Uuid::random(),
             .kind = ClipKind::richText,
             .plainText = "bold",
             .rtfData = Bytes("{\\rtf1 \0\xff}", 10),
             .htmlString = "<b>bold</b>",
             .customTitle = "Rich",
             .sourceAppName = "Writer",
             .deviceName = "desk",
             .createdAt = at("2025-01-06T09:00:00Z"),
             .pinboardID = work.id,
             .pinboardOrder = 0},
            {.id = Uuid::random(),
             .kind = ClipKind::link,
             .plainText = "https://example.org/a?b=c",
             .urlString = "https://example.org/a?b=c",
             .sourceAppName = "Browser",
             .deviceName = "desk",
             .createdAt = at("2025-01-06T08:00:00Z"),
             .pinboardID = work.id,
             .pinboardOrder = 1},
            {.id = Uuid::random(),
             .kind = ClipKind::image,
             .plainText = "Image",
             .filePaths = {"/home/u/Shot.png"},
             .imageFilename = "Shot.png",
             .imageSize = PixelSize{640, 480},
             .ocrText = "recognised",
             .sourceAppName = "Screenshot",
             .deviceName = "desk",
             .createdAt = at("2025-01-06T07:00:00Z")},
            {.id = Uuid::random(),
             .kind = ClipKind::image,
             .plainText = "Image",
             .imageFilename = "photo.jpeg",
             .imageSize = PixelSize{1, 2147483647},
             .sourceAppName = "Viewer",
             .deviceName = "desk",
             .createdAt = at("2025-01-06T06:00:00Z")},
            {.id = Uuid::random(),
             .kind = ClipKind::file,
             .plainText = "/tmp/a b.txt\n/tmp/c.txt",
             .filePaths = {"/tmp/a b.txt", "/tmp/c.txt"},
             .sourceAppName = "Files",
             .deviceName = "desk",
             .createdAt = at("2025-01-06T05:00:00Z")},
            {.id = Uuid::random(),
             .kind = ClipKind::color,
             .plainText = "#A1B2C3",
             .hexColor = "#A1B2C3",
             .sourceAppName = "",
             .deviceName = "",
             .createdAt = at("2025-01-06T04:00:00Z"),
             .pinboardID = work.id,
             .pinboardOrder = 2},
        };
        // The literals carry no content hash, so it is computed for each clip before the clip is
        // stored.
        for (const ClipItem& item : items) store.upsertItem(item.withComputedHash());
    }
};

}  // namespace quellio
