#pragma once

#include <span>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelPlatform/Pasteboard/PasteboardItem.h"

namespace quellio {
class ClipFileExporter;
class TovrelStore;
}  // namespace quellio

/// Turns stored clips into pasteboard items, for `Pasteboard::write` or, for a drag, `makeMimeData`. Main thread only.
namespace quellio::ClipPasteboardWriter {

enum class Route { paste, drag };

/// Carries the clip's identifier on every item of a drag.
inline constexpr char kClipIDType[] = "app.quellio.clip-id";

/// An image clip whose picture is no longer stored, such as one that went with a removed data folder.
bool hasLostPicture(const ClipItem& clip, const TovrelStore& store);
/// Such a clip gives no item, rather than the words that stand for its picture; only its recognised text goes out,
/// as plain text.
bool handsOutNothing(const ClipItem& clip, bool asPlainText, const TovrelStore& store);

/// Never fails: a representation that cannot be produced is left out.
std::vector<PasteboardItem> pasteboardItems(std::span<const ClipRef> clips, bool asPlainText, Route route,
                                            TovrelStore& store, ClipFileExporter& exporter);

}  // namespace quellio::ClipPasteboardWriter
