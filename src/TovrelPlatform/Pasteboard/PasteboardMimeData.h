#pragma once

#include <memory>
#include <vector>

#include "TovrelPlatform/Pasteboard/PasteboardItem.h"

class QMimeData;

namespace quellio {

/// The items as the data of a drag. A drag holds one item, so several files or images become one list of URLs, and
/// the different values of a marker type are joined by line feeds.
std::unique_ptr<QMimeData> makeMimeData(const std::vector<PasteboardItem>& items);

}  // namespace quellio
