/*
 * Fetches the data of one selection through a small state machine per request, kept in a map under
 * the hidden window made for that request. A selection notify event either ends the transfer or
 * moves it on to receiving pieces, which property events then append until an empty one arrives.
 * Both paths read through takeProperty and deliver through finish. Finished entries keep their
 * window until expireTransfers removes them, so that has to be called again by the time it
 * returns.
 */
#include "TovrelPlatform/X11/SelectionReader.h"

#include <algorithm>
#include <utility>

namespace quellio {
namespace {

/// Pieces that we no longer want are still acknowledged, since an owner left in mid-transfer may never serve anyone
/// again. This is where that courtesy ends.
constexpr std::size_t kMaxStreamedBytes = std::size_t{256} << 20;
constexpr std::size_t kBytesPerWord = 4;

std::size_t fullSize(const xcb_get_property_reply_t& property) {
    return static_cast<std::size_t>(xcb_get_property_value_length(&property)) + property.bytes_after;
}

}  // namespace

void SelectionReader::Transfer::append(const xcb_get_property_reply_t& piece) {
    const std::size_t size = fullSize(piece);
    // Room is compared before the size grows. With maxBytes 10 and 8 bytes held, room is 2: a
    // piece of 4 drops all the bytes, yet size still rises to 12. For an oversized payload room()
    // returns 0, so its subtraction cannot wrap.
    if (size <= room() && piece.bytes_after == 0) {
        payload.bytes.append(static_cast<const char*>(xcb_get_property_value(&piece)), size);
    } else {
        payload.isOversized = true;
        Bytes().swap(payload.bytes);
    }
    payload.size += size;
}

// The window stays until its deadline: an owner may still touch it, and simple ones die of the error.
void SelectionReader::Transfer::finish(std::optional<PasteboardPayload> result) {
    stage = Stage::finished;
    // Emptied before the call, so that a second finish, as at expiry, delivers nothing.
    if (const Completion deliver = std::exchange(completion, nullptr)) deliver(std::move(result));
}

SelectionReader::SelectionReader(XConnection& x, xcb_atom_t selection)
    : x_(x), selection_(selection), property_(x.atom("QUELLIO_SELECTION")) {}

void SelectionReader::request(xcb_atom_t target, xcb_timestamp_t time, std::size_t maxBytes, Completion completion) {
    const xcb_window_t window = x_.createHiddenWindow();
    xcb_convert_selection(x_.get(), window, selection_, target, property_, time);
    transfers_[window] = {.maxBytes = maxBytes, .completion = std::move(completion)};
}

// The entries stay in the map: without a completion their room is 0, so later pieces are read and
// deleted but not kept.
void SelectionReader::abandonAll() {
    for (auto& [window, transfer] : transfers_) {
        transfer.completion = nullptr;
        Bytes().swap(transfer.payload.bytes);
    }
}

void SelectionReader::handle(const xcb_selection_notify_event_t& event) {
    Transfer* transfer = transferAt(event.requestor, Stage::awaitingAnswer);
    if (!transfer) return;
    transfer->deadline = nextTransferDeadline();

    const auto answer = event.property == XCB_NONE ? nullptr : takeProperty(event.requestor, transfer->room());
    if (!answer) {
        transfer->finish(std::nullopt);
    } else if (answer->type == x_.atom("INCR")) {
        // takeProperty has already deleted the INCR property, which is the owner's cue to send the
        // first piece.
        transfer->stage = Stage::receivingPieces;
    } else {
        transfer->append(*answer);
        transfer->finish(std::move(transfer->payload));
    }
}

void SelectionReader::handle(const xcb_property_notify_event_t& event) {
    Transfer* transfer = transferAt(event.window, Stage::receivingPieces);
    // Our own deletions raise these events too, so only a new value counts as a piece.
    if (!transfer || event.atom != property_ || event.state != XCB_PROPERTY_NEW_VALUE) return;
    const auto piece = takeProperty(event.window, transfer->room());
    if (!piece) return;

    transfer->deadline = nextTransferDeadline();
    transfer->append(*piece);
    const bool isLastPiece = fullSize(*piece) == 0;
    if (transfer->payload.size > kMaxStreamedBytes) {
        transfer->payload = PasteboardPayload::oversized(transfer->payload.size);
    } else if (!isLastPiece) {
        return;
    }
    transfer->finish(std::move(transfer->payload));
}

TransferClock::time_point SelectionReader::expireTransfers() {
    const auto now = TransferClock::now();
    auto nextDeadline = TransferClock::time_point::max();
    for (auto entry = transfers_.begin(); entry != transfers_.end();) {
        auto& [window, transfer] = *entry;
        if (transfer.deadline > now) {
            nextDeadline = std::min(nextDeadline, transfer.deadline);
            ++entry;
            continue;
        }
        transfer.finish(std::nullopt);
        xcb_destroy_window(x_.get(), window);
        entry = transfers_.erase(entry);
    }
    return nextDeadline;
}

SelectionReader::Transfer* SelectionReader::transferAt(xcb_window_t window, Stage stage) {
    const auto found = transfers_.find(window);
    return found != transfers_.end() && found->second.stage == stage ? &found->second : nullptr;
}

// Deleting the property is what tells the owner to send its next piece.
XReply<xcb_get_property_reply_t> SelectionReader::takeProperty(xcb_window_t window, std::size_t wantedBytes) {
    // The length is counted in words of 4 bytes, and the extra one covers the remainder: 10 wanted
    // bytes give 10 / 4 + 1 = 3 words, or 12 bytes. The cap keeps the count within 32 bits.
    const auto words = static_cast<std::uint32_t>(std::min(wantedBytes, kMaxStreamedBytes) / kBytesPerWord + 1);
    auto property = x_.reply(xcb_get_property_reply,
                             xcb_get_property(x_.get(), true, window, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, words));
    if (!property || property->type == XCB_NONE) return nullptr;
    // The server deletes only what was read to its end.
    if (property->bytes_after > 0) xcb_delete_property(x_.get(), window, property_);
    return property;
}

}  // namespace quellio
