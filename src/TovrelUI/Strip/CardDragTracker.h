#pragma once

#include <functional>
#include <optional>

#include "TovrelCore/Base/Uuid.h"

namespace quellio {

/// What the card strip and the drag controller share: the strip says which card is under the pointer, and hears when
/// a press has become a drag. Main thread only.
struct CardDragTracker {
    std::optional<Uuid> hoveredItemID;
    /// The press on a card is over, and no release will follow.
    std::function<void()> onDragStarted;
};

}  // namespace quellio
