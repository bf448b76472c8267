// Owns the clipboard in ways that xclip cannot, and prints each target that it is asked for on a line.
//
//     peer-ClipboardOwner TARGET=DATA...   DATA may be @hang, @refuse, @die (in mid-transfer) or @endless
//     peer-ClipboardOwner --copies COUNT MILLISECONDS   copies "copy 0", "copy 1" and so on at that pace
//     peer-ClipboardOwner --hand-over TARGET=DATA...    copies, and quits at once as GTK and Qt applications quit:
//         it asks the clipboard manager to keep the copy and serves it until the manager answers, then prints
//         "kept" or "refused" ("no manager" when there is none)

#include <poll.h>

#include <array>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>

#include "TovrelPlatform/X11/SelectionOwner.h"

namespace quellio {
namespace {

using Clock = std::chrono::steady_clock;

class ClipboardOwner {
public:
    explicit ClipboardOwner(XConnection& x) : x_(x), wellBehaved_(x, std::make_shared<TaskInbox>()) {}

    void copy(const std::vector<std::string>& assignments) {
        offer_ = {};
        for (const std::string& assignment : assignments) {
            const std::size_t equals = assignment.find('=');
            offer_.setData(assignment.substr(0, equals), assignment.substr(equals + 1));
        }
        wellBehaved_.take(x_.atom("CLIPBOARD"), offer_);
    }

    /// Answers whether the manager kept the copy; nothing when there is no manager, or it never answers.
    std::optional<bool> handOver() {
        const xcb_atom_t manager = x_.atom("CLIPBOARD_MANAGER");
        if (x_.selectionOwner(manager) == XCB_NONE) return std::nullopt;
        std::vector<xcb_atom_t> targets;
        for (const std::string& type : offer_.types()) targets.push_back(x_.atom(type));
        const xcb_atom_t property = x_.atom("PEER_SAVE_TARGETS");
        xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, wellBehaved_.window(), property, XCB_ATOM_ATOM, 32,
                            targets.size(), targets.data());
        xcb_convert_selection(x_.get(), wellBehaved_.window(), manager, x_.atom("SAVE_TARGETS"), property,
                              XCB_CURRENT_TIME);
        serveUntil(Clock::now() + std::chrono::seconds(10));
        return handOverAnswer_;
    }

    void serveUntil(Clock::time_point end) {
        while (Clock::now() < end && !x_.isBroken() && !handOverAnswer_) {
            while (const XEvent event = x_.pollEvent()) handle(*event);
            x_.flush();
            pollfd socket{x_.fileDescriptor(), POLLIN, 0};
            ::poll(&socket, 1, 1);
        }
    }

private:
    void handle(const xcb_generic_event_t& event) {
        if (eventType(event) == XCB_SELECTION_REQUEST) {
            answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        } else if (eventType(event) == XCB_SELECTION_NOTIFY) {
            const auto& answer = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (answer.target == x_.atom("SAVE_TARGETS")) handOverAnswer_ = answer.property != XCB_NONE;
        } else if (eventType(event) == XCB_PROPERTY_NOTIFY) {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (change.window == stream_.requestor && change.state == XCB_PROPERTY_DELETE) sendPiece();
            wellBehaved_.handle(change);
        }
    }

    void answer(const xcb_selection_request_event_t& request) {
        const std::string target = x_.atomName(request.target);
        std::cout << target << std::endl;
        const std::string data = offer_.data(target).value_or("");
        if (data == "@hang") return;
        if (data == "@refuse") return notify(request, XCB_NONE);
        if (data != "@die" && data != "@endless") return wellBehaved_.handle(request);

        stream_ = request;
        piecesBeforeDeath_ = data == "@die" ? 3 : -1;
        const std::uint32_t announcedSize = 1;
        x_.selectEvents(request.requestor, XCB_EVENT_MASK_PROPERTY_CHANGE);
        xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, request.requestor, request.property, x_.atom("INCR"), 32,
                            1, &announcedSize);
        notify(request, request.property);
    }

    void sendPiece() {
        if (piecesBeforeDeath_-- == 0) std::_Exit(0);
        static const std::string piece(1 << 20, 'x');
        xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, stream_.requestor, stream_.property, stream_.target, 8,
                            piece.size(), piece.data());
    }

    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
        const xcb_selection_notify_event_t event{
            XCB_SELECTION_NOTIFY, 0, 0, request.time, request.requestor, request.selection, request.target, property};
        std::array<char, 32> wireEvent{};
        std::memcpy(wireEvent.data(), &event, sizeof event);
        xcb_send_event(x_.get(), false, request.requestor, XCB_EVENT_MASK_NO_EVENT, wireEvent.data());
    }

    XConnection& x_;
    SelectionOwner wellBehaved_;
    PasteboardItem offer_;
    xcb_selection_request_event_t stream_{};
    int piecesBeforeDeath_ = -1;
    std::optional<bool> handOverAnswer_;
};

}  // namespace
}  // namespace quellio

int main(int argc, char** argv) {
    using namespace quellio;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto x = XConnection::open();
    if (!x || arguments.empty()) return 1;

    ClipboardOwner owner(*x);
    if (arguments.size() == 3 && arguments[0] == "--copies") {
        for (int index = 0; index < std::stoi(arguments[1]); ++index) {
            owner.copy({"UTF8_STRING=copy " + std::to_string(index)});
            owner.serveUntil(Clock::now() + std::chrono::milliseconds(std::stoi(arguments[2])));
        }
    } else if (arguments[0] == "--hand-over") {
        owner.copy({arguments.begin() + 1, arguments.end()});
        const std::optional<bool> kept = owner.handOver();
        std::cout << (!kept ? "no manager" : *kept ? "kept" : "refused") << std::endl;
        return 0;
    } else {
        owner.copy(arguments);
    }
    owner.serveUntil(Clock::time_point::max());
}
