#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "TovrelCore/Base/Uuid.h"

namespace quellio {

/// The strip's cells of one kind: those that are placed, by the identifier of what they show, and a bounded number that
/// wait to be used again.
template <typename Cell>
class StripCellPool {
public:
    explicit StripCellPool(std::size_t parkingCapacity) : parkingCapacity_(parkingCapacity) {}

    /// Null when nothing is placed for the identifier.
    Cell* find(Uuid id) const {
        const auto found = placed_.find(id);
        return found == placed_.end() ? nullptr : found->second.get();
    }

    /// The cell that is placed for the identifier, else a parked or a new one, which has no configuration.
    Cell& place(Uuid id) {
        std::unique_ptr<Cell>& cell = placed_[id];
        if (!cell && !parked_.empty()) {
            cell = std::move(parked_.back());
            parked_.pop_back();
        }
        if (!cell) cell = std::make_unique<Cell>();
        return *cell;
    }

    void recycleAllExcept(const std::unordered_set<Uuid>& ids) {
        for (auto& [id, cell] : placed_) {
            if (ids.contains(id)) continue;
            cell->prepareForReuse();
            if (parked_.size() < parkingCapacity_) parked_.push_back(std::move(cell));
        }
        std::erase_if(placed_, [&](const auto& placed) { return !ids.contains(placed.first); });
    }

    std::size_t placedCount() const { return placed_.size(); }

private:
    std::size_t parkingCapacity_;
    std::unordered_map<Uuid, std::unique_ptr<Cell>> placed_;
    std::vector<std::unique_ptr<Cell>> parked_;
};

}  // namespace quellio
