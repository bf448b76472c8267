/*
 * Keeps the current offer in a const snapshot behind a shared pointer. Each accepted write or fill
 * swaps in a new snapshot, so a reader that holds the old one goes on reading the old offer. Typed
 * reads run in the base class, which calls `fetch` here for the bytes.
 */
#include "TovrelPlatform/Pasteboard/MemoryPasteboard.h"

#include "TovrelPlatform/Pasteboard/SelectionTargets.h"

namespace quellio {
namespace {

class OfferedContents final : public PasteboardContents {
public:
    // The base is initialised before `offer_`, so the types are read from `offer` before it is
    // moved away.
    OfferedContents(int changeCount, PasteboardItem offer)
        : PasteboardContents(changeCount, offer.types()), offer_(std::move(offer)) {}

private:
    std::optional<PasteboardPayload> fetch(const std::string& target, std::size_t maxBytes) const override {
        std::optional<Bytes> bytes = offer_.data(target);
        if (!bytes) return std::nullopt;
        return PasteboardPayload::limited(std::move(*bytes), maxBytes);
    }

    PasteboardItem offer_;
};

}  // namespace

MemoryPasteboard::MemoryPasteboard() : contents_(std::make_shared<OfferedContents>(0, PasteboardItem())) {}

std::optional<int> MemoryPasteboard::write(const std::vector<PasteboardItem>& items) {
    if (refusesWrites) return std::nullopt;
    contents_ = std::make_shared<OfferedContents>(changeCount() + 1, selectionOffer(items));
    return changeCount();
}

std::optional<int> MemoryPasteboard::writeOverEmpty(int emptyChangeCount, const std::vector<PasteboardItem>& items) {
    // The count alone would not do, since `fill` can put types here without raising it.
    if (changeCount() != emptyChangeCount || !contents_->types().empty()) return std::nullopt;
    return write(items);
}

// Unlike `write`, this takes effect even while `refusesWrites` is set.
void MemoryPasteboard::fill(const std::vector<PasteboardItem>& items) {
    contents_ = std::make_shared<OfferedContents>(changeCount(), selectionOffer(items));
}

std::optional<std::string> MemoryPasteboard::string() const {
    std::optional<PasteboardPayload> payload = contents_->string();
    return payload ? std::optional(std::move(payload->bytes)) : std::nullopt;
}

}  // namespace quellio
