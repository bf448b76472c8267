#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/Pinboard.h"

namespace quellio {

class JsonReader;

/// The whole history as a backup holds it. The document has no version: it is recognised by its shape.
struct TovrelSnapshot {
    /// Newest first, with their rich payloads.
    std::vector<ClipItem> items{};
    std::vector<Pinboard> pinboards{};
    /// The bytes of the images that the clips name.
    std::map<std::string, Bytes> imageAssets{};
    Date exportedAt{};

    /// Dates lose their fractions of a second.
    std::string toJson() const;
    /// Checks the shape alone, and throws `JsonError`.
    static TovrelSnapshot fromJson(std::string_view document);

    bool operator==(const TovrelSnapshot&) const = default;
};

/// The elements of the document one at a time, for a reader that never holds all of it. They throw `JsonError`.
namespace snapshotCoding {

Date decodeDate(const JsonReader& value);
ClipItem decodeClip(const JsonReader& object);
Pinboard decodePinboard(const JsonReader& object);

}  // namespace snapshotCoding

}  // namespace quellio
