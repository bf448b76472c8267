#pragma once

#include <map>
#include <optional>
#include <vector>

#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/Pinboard.h"

namespace quellio {

/// A row before a change: its whole value, to be written back, or none when the change created it.
template <typename Row>
using UndoState = std::optional<Row>;

/// The prior state of every row that one undoable change touched.
struct UndoRecord {
    std::map<Uuid, UndoState<Pinboard>> pinboards{};
    std::map<Uuid, UndoState<ClipItem>> items{};
    /// Clips that the change created, in no order, which an undo deletes: `absent` states, held apart because an
    /// import may bring hundreds of thousands.
    std::vector<Uuid> addedItems{};

    bool empty() const { return pinboards.empty() && items.empty() && addedItems.empty(); }
};

}  // namespace quellio
