#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TovrelCore/Store/UndoRecord.h"

namespace quellio {

/// The records of the last undoable changes. It lives in memory only.
class UndoStack {
public:
    static constexpr std::size_t kMaxDepth = 20;

    bool empty() const { return records_.empty(); }
    /// The next push drops the oldest record.
    bool isFull() const { return records_.size() >= kMaxDepth; }
    const UndoRecord& newest() const { return records_.back(); }

    /// Returns the oldest record when it had to make room.
    std::optional<UndoRecord> push(UndoRecord record);
    void pop() { records_.pop_back(); }
    UndoRecord takeNewest() {
        UndoRecord newest = std::move(records_.back());
        records_.pop_back();
        return newest;
    }
    void clear() { records_.clear(); }

    /// Forgets the states of these clips, so that no undo brings them back, and the records that are left empty.
    void scrubReferences(const std::function<bool(Uuid)>& isGone);
    /// Takes these images from the clips that an undo would write back, which then come back without their picture.
    void forgetImages(const std::function<bool(const std::string&)>& isGone);
    /// The images that an undo would need, leaving out the oldest records.
    std::vector<std::string> referencedImageFilenames(std::size_t skippingOldest = 0) const;
    /// The same with the clip of each.
    std::vector<std::pair<Uuid, std::string>> referencedImages() const;

private:
    std::deque<UndoRecord> records_;
};

}  // namespace quellio
