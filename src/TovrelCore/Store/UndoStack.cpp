/*
 * Keeps the latest undo records in a deque, oldest at the front and newest at the back. Pushing
 * adds at the back and drops from the front past the limit. The other methods walk the records to
 * strip clips or images that are gone, or to list the images still needed.
 */
#include "TovrelCore/Store/UndoStack.h"

#include <algorithm>
#include <cstddef>

namespace quellio {

// The 21st push returns the first record, whose images the stack then no longer lists.
std::optional<UndoRecord> UndoStack::push(UndoRecord record) {
    records_.push_back(std::move(record));
    if (records_.size() <= kMaxDepth) return std::nullopt;
    UndoRecord oldest = std::move(records_.front());
    records_.pop_front();
    return oldest;
}

void UndoStack::scrubReferences(const std::function<bool(Uuid)>& isGone) {
    for (UndoRecord& record : records_) {
        std::erase_if(record.items, [&](const auto& entry) { return isGone(entry.first); });
        std::erase_if(record.addedItems, isGone);
    }
    // Runs after the stripping, since that may have emptied a record, and an undo of it would
    // change nothing.
    std::erase_if(records_, [](const UndoRecord& record) { return record.empty(); });
}

void UndoStack::forgetImages(const std::function<bool(const std::string&)>& isGone) {
    for (UndoRecord& record : records_) {
        for (auto& [id, state] : record.items) {
            if (state && state->imageFilename && isGone(*state->imageFilename)) state->imageFilename.reset();
        }
    }
}

std::vector<std::string> UndoStack::referencedImageFilenames(std::size_t skippingOldest) const {
    std::vector<std::string> names;
    // Clamped to the number of records: skipping 1 of 20 lists the newer 19, and skipping 5 of 3
    // lists none. A name held by several records appears several times.
    const auto newer = records_.begin() + static_cast<std::ptrdiff_t>(std::min(skippingOldest, records_.size()));
    for (auto record = newer; record != records_.end(); ++record) {
        for (const auto& [id, state] : record->items) {
            if (state && state->imageFilename) names.push_back(*state->imageFilename);
        }
    }
    return names;
}

std::vector<std::pair<Uuid, std::string>> UndoStack::referencedImages() const {
    std::vector<std::pair<Uuid, std::string>> images;
    for (const UndoRecord& record : records_) {
        for (const auto& [id, state] : record.items) {
            if (state && state->imageFilename) images.emplace_back(id, *state->imageFilename);
        }
    }
    return images;
}

}  // namespace quellio
