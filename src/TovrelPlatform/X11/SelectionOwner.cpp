#include "TovrelPlatform/X11/SelectionOwner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "TovrelPlatform/Async/Background.h"

namespace quellio {
namespace {

/// Well within the request size of every server and every reader.
constexpr std::size_t kPieceBytes = 128 * 1024;
constexpr std::size_t kWireEventBytes = 32;
/// Long enough for a terminal to ask for a mirror that it was just told to paste.
constexpr std::chrono::seconds kMirrorLifetime{2};

/// Old clients name no property, and expect the answer under the target's name.
xcb_atom_t destinationProperty(const xcb_selection_request_event_t& request) {
    return request.property == XCB_NONE ? request.target : request.property;
}

}  // namespace

SelectionOwner::SelectionOwner(XConnection& x, std::shared_ptr<TaskInbox> inbox)
    : x_(x), inbox_(std::move(inbox)), window_(x.createHiddenWindow(XCB_EVENT_MASK_NO_EVENT)) {}

bool SelectionOwner::take(xcb_atom_t selection, PasteboardItem offer, xcb_timestamp_t time) {
    xcb_set_selection_owner(x_.get(), window_, selection, time);
    if (x_.selectionOwner(selection) != window_) return false;
    offers_[selection] = {.offer = std::move(offer), .takenAt = time};
    mirrors_.erase(selection);
    return true;
}

// A mirror that stayed would paste the clip again at any later middle click, a password too.
bool SelectionOwner::mirror(xcb_atom_t source, xcb_atom_t destination) {
    const auto offer = offers_.find(source);
    if (offer == offers_.end()) return false;
    if (!take(destination, offer->second.offer, x_.serverTime())) return false;
    mirrors_[destination] = {.deadline = TransferClock::now() + kMirrorLifetime};
    return true;
}

void SelectionOwner::handle(const xcb_selection_clear_event_t& event) {
    // We may have taken the selection back since this event was sent.
    if (x_.selectionOwner(event.selection) == window_) return;
    offers_.erase(event.selection);
    mirrors_.erase(event.selection);
}

void SelectionOwner::handle(const Request& request) {
    const auto held = offers_.find(request.selection);
    // A request from before our take was meant for the owner before us.
    if (held == offers_.end() || (request.time != XCB_CURRENT_TIME && isEarlier(request.time, held->second.takenAt))) {
        answer(request, XCB_NONE);
    } else if (request.target == x_.atom("TARGETS")) {
        sendTargets(request, held->second.offer);
    } else if (request.target == x_.atom("TIMESTAMP")) {
        sendNumbers(request, XCB_ATOM_INTEGER, {held->second.takenAt});
    } else {
        sendRepresentation(request, held->second.offer);
    }
}

void SelectionOwner::sendTargets(const Request& request, const PasteboardItem& offer) {
    std::vector<xcb_atom_t> targets = {x_.atom("TARGETS"), x_.atom("TIMESTAMP")};
    for (const std::string& type : offer.types()) targets.push_back(x_.atom(type));
    sendNumbers(request, XCB_ATOM_ATOM, targets);
}

void SelectionOwner::sendRepresentation(const Request& request, const PasteboardItem& offer) {
    const PasteboardItem::Representation* representation = offer.find(x_.atomName(request.target));
    if (!representation) return answer(request, XCB_NONE);
    if (representation->bytes) return sendBytes(request, representation->bytes);

    // Encoding an image takes long enough to miss a copy, or to hold up a write of ours.
    startOnWorker([this, inbox = inbox_, request, promised = *representation] {
        inbox->post([this, request, bytes = promised.resolve()] { sendBytes(request, bytes); });
    });
}

void SelectionOwner::sendNumbers(const Request& request, xcb_atom_t type, const std::vector<std::uint32_t>& numbers) {
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, request.requestor, destinationProperty(request), type, 32,
                        static_cast<std::uint32_t>(numbers.size()), numbers.data());
    answer(request, destinationProperty(request));
}

void SelectionOwner::sendBytes(const Request& request, const std::shared_ptr<const Bytes>& bytes) {
    if (!bytes) return answer(request, XCB_NONE);
    const Destination destination{request.requestor, destinationProperty(request)};
    if (bytes->size() <= kPieceBytes) {
        writeProperty(destination, request.target, *bytes);
        answer(request, destination.second);
        return finishReading(request.selection);
    }
    x_.selectEvents(request.requestor, XCB_EVENT_MASK_PROPERTY_CHANGE);
    transfers_[destination] = {.selection = request.selection, .type = request.target, .bytes = bytes};
    sendNumbers(request, x_.atom("INCR"), {static_cast<std::uint32_t>(bytes->size())});
}

// The reader asks for each piece by deleting the one before it. An empty piece ends the transfer.
void SelectionOwner::handle(const xcb_property_notify_event_t& event) {
    const auto entry = transfers_.find({event.window, event.atom});
    if (entry == transfers_.end() || event.state != XCB_PROPERTY_DELETE) return;

    auto& [destination, transfer] = *entry;
    const std::string_view piece = std::string_view(*transfer.bytes).substr(transfer.sentBytes, kPieceBytes);
    writeProperty(destination, transfer.type, piece);
    transfer.sentBytes += piece.size();
    transfer.deadline = nextTransferDeadline();
    if (!piece.empty()) return;
    const xcb_atom_t selection = transfer.selection;
    endTransfer(entry);
    finishReading(selection);
}

TransferClock::time_point SelectionOwner::expireTransfers() {
    const auto now = TransferClock::now();
    auto nextDeadline = TransferClock::time_point::max();
    for (auto entry = transfers_.begin(); entry != transfers_.end();) {
        if (entry->second.deadline <= now) {
            entry = endTransfer(entry);
        } else {
            nextDeadline = std::min(nextDeadline, entry->second.deadline);
            ++entry;
        }
    }
    std::vector<xcb_atom_t> unread;
    for (const auto& [selection, mirror] : mirrors_) {
        if (mirror.deadline <= now) {
            unread.push_back(selection);
        } else {
            nextDeadline = std::min(nextDeadline, mirror.deadline);
        }
    }
    for (const xcb_atom_t selection : unread) release(selection);
    return nextDeadline;
}

void SelectionOwner::finishReading(xcb_atom_t selection) {
    if (mirrors_.contains(selection)) release(selection);
}

void SelectionOwner::release(xcb_atom_t selection) {
    const auto mirror = mirrors_.find(selection);
    if (mirror == mirrors_.end()) return;
    // Another client may have taken it in the very millisecond of our take, which the time of that take would clear
    // too; so it is given up only while it is still ours, and nobody can take it in between.
    xcb_grab_server(x_.get());
    if (x_.selectionOwner(selection) == window_) {
        xcb_set_selection_owner(x_.get(), XCB_NONE, selection, offers_.at(selection).takenAt);
    }
    xcb_ungrab_server(x_.get());
    x_.flush();
    mirrors_.erase(mirror);
    offers_.erase(selection);
}

SelectionOwner::Transfers::iterator SelectionOwner::endTransfer(Transfers::iterator transfer) {
    const xcb_window_t reader = transfer->first.first;
    const auto next = transfers_.erase(transfer);
    if (std::ranges::none_of(transfers_, [&](const auto& other) { return other.first.first == reader; })) {
        x_.selectEvents(reader, XCB_EVENT_MASK_NO_EVENT);
    }
    return next;
}

void SelectionOwner::writeProperty(Destination destination, xcb_atom_t type, std::string_view bytes) {
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, destination.first, destination.second, type, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

void SelectionOwner::answer(const Request& request, xcb_atom_t property) {
    xcb_selection_notify_event_t event{};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request.time;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;

    // xcb sends a whole wire event, which is longer than this structure.
    std::array<char, kWireEventBytes> wireEvent{};
    std::memcpy(wireEvent.data(), &event, sizeof event);
    xcb_send_event(x_.get(), false, request.requestor, XCB_EVENT_MASK_NO_EVENT, wireEvent.data());
}

}  // namespace quellio
