// Owns the clipboard in ways that xclip cannot, and prints each target that it is asked for on a line. It speaks plain
// xcb, as any other application would, and shares no code with the program.
//
//     peer-ClipboardOwner TARGET=DATA...   DATA may be @hang, @refuse, @die (in mid-transfer) or @endless
//     peer-ClipboardOwner --copies COUNT MILLISECONDS   copies "copy 0", "copy 1" and so on at that pace
//     peer-ClipboardOwner --after-owner MILLISECONDS TARGET=DATA...   prints "watching", waits until the owner that the
//         clipboard has now is gone, and copies that much later
//     peer-ClipboardOwner --manager   another clipboard manager: takes CLIPBOARD_MANAGER as a manager that replaces the
//         one before it does, prints "manager" once it holds the role and "lost" when another client takes it away, and
//         keeps no copy
//     peer-ClipboardOwner --hand-over [--give-up] TARGET=DATA...   copies, and quits at once as GTK and Qt applications
//         quit: it asks the clipboard manager to keep the copy and serves it until the manager answers, then prints
//         "kept" or "refused" ("no manager" when there is none). With --give-up it then sets the clipboard's owner to
//         None before it quits, as some toolkits do on the way out.

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlainXcb.h"

namespace {

using Clock = std::chrono::steady_clock;

using peer::own;
using peer::Owned;

class ClipboardOwner {
public:
    explicit ClipboardOwner(xcb_connection_t* x) : x_(x) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
        root_ = screen->root;
        window_ = peer::createHiddenWindow(x_, root_);
        clipboard_ = atom("CLIPBOARD");
    }

    void copy(const std::vector<std::string>& assignments) {
        offer_.clear();
        for (const std::string& assignment : assignments) {
            const std::size_t equals = assignment.find('=');
            offer_.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
        }
        takenAt_ = serverTime();
        xcb_set_selection_owner(x_, window_, clipboard_, takenAt_);
        xcb_flush(x_);
    }

    /// Answers whether the manager kept the copy; nothing when there is no manager, or it never answers.
    std::optional<bool> handOver() {
        const xcb_atom_t manager = atom("CLIPBOARD_MANAGER");
        const auto owner = own(xcb_get_selection_owner_reply(x_, xcb_get_selection_owner(x_, manager), nullptr));
        if (!owner || owner->owner == XCB_NONE) return std::nullopt;
        std::vector<xcb_atom_t> targets;
        for (const auto& [type, data] : offer_) targets.push_back(atom(type));
        const xcb_atom_t property = atom("PEER_SAVE_TARGETS");
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, window_, property, XCB_ATOM_ATOM, 32, targets.size(),
                            targets.data());
        xcb_convert_selection(x_, window_, manager, atom("SAVE_TARGETS"), property, takenAt_);
        serveUntil(Clock::now() + std::chrono::seconds(10));
        return handOverAnswer_;
    }

    /// Returns once the owner that the clipboard has now is gone, as soon as the server tells.
    void waitForOwnerToGo(const std::function<void()>& onWatching) {
        own(xcb_xfixes_query_version_reply(x_, xcb_xfixes_query_version(x_, 1, 0), nullptr));
        xcb_xfixes_select_selection_input(x_, root_, clipboard_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        const auto owner = own(xcb_get_selection_owner_reply(x_, xcb_get_selection_owner(x_, clipboard_), nullptr));
        const xcb_window_t previous = owner ? owner->owner : XCB_NONE;
        onWatching();
        const std::uint8_t changed =
            xcb_get_extension_data(x_, &xcb_xfixes_id)->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        while (auto event = own(xcb_wait_for_event(x_))) {
            const auto& change = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(*event);
            if ((event->response_type & 0x7F) == changed && change.owner != previous) return;
        }
    }

    void giveUp() {
        xcb_set_selection_owner(x_, XCB_NONE, clipboard_, takenAt_);
        Owned<xcb_get_input_focus_reply_t> sync = own(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
    }

    void serveUntil(Clock::time_point end) {
        while (Clock::now() < end && !xcb_connection_has_error(x_) && !handOverAnswer_) {
            while (auto event = own(xcb_poll_for_event(x_))) handle(*event);
            xcb_flush(x_);
            pollfd socket{xcb_get_file_descriptor(x_), POLLIN, 0};
            ::poll(&socket, 1, 1);
        }
    }

    void becomeManager() {
        if (peer::becomeClipboardManager(x_, root_, window_, serverTime())) std::cout << "manager" << std::endl;
    }

private:
    xcb_atom_t atom(const std::string& name) { return peer::atom(x_, name); }
    std::string atomName(xcb_atom_t atom) { return peer::atomName(x_, atom); }

    /// The protocol stamps the event of a changed property with the server's time.
    xcb_timestamp_t serverTime() {
        xcb_change_property(x_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
        xcb_flush(x_);
        while (auto event = own(xcb_wait_for_event(x_))) {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && change.window == window_) return change.time;
            handle(*event);
        }
        return XCB_CURRENT_TIME;
    }

    const std::string* data(const std::string& target) const {
        for (const auto& [type, data] : offer_) {
            if (type == target) return &data;
        }
        return nullptr;
    }

    void handle(const xcb_generic_event_t& event) {
        const std::uint8_t type = event.response_type & 0x7F;
        if (type == XCB_SELECTION_CLEAR) {
            if (reinterpret_cast<const xcb_selection_clear_event_t&>(event).selection != clipboard_) {
                std::cout << "lost" << std::endl;
            }
        } else if (type == XCB_SELECTION_REQUEST) {
            answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        } else if (type == XCB_SELECTION_NOTIFY) {
            const auto& answer = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (answer.target == atom("SAVE_TARGETS")) handOverAnswer_ = answer.property != XCB_NONE;
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (change.window == stream_.requestor && change.atom == stream_.property &&
                change.state == XCB_PROPERTY_DELETE) {
                sendPiece();
            }
        }
    }

    void answer(const xcb_selection_request_event_t& request) {
        // A manager keeps nothing.
        if (request.selection != clipboard_) return notify(request, XCB_NONE);
        const std::string target = atomName(request.target);
        std::cout << target << std::endl;
        const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
        const std::string* bytes = data(target);
        if (bytes && *bytes == "@refuse") return notify(request, XCB_NONE);
        if (bytes && *bytes == "@hang") return;
        if (target == "TARGETS") {
            std::vector<xcb_atom_t> targets = {atom("TARGETS"), atom("TIMESTAMP")};
            for (const auto& [type, data] : offer_) {
                if (type != "TARGETS") targets.push_back(atom(type));
            }
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                targets.size(), targets.data());
            return notify(request, property);
        }
        if (target == "TIMESTAMP") {
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32, 1,
                                &takenAt_);
            return notify(request, property);
        }
        if (!bytes) return notify(request, XCB_NONE);
        if (*bytes != "@die" && *bytes != "@endless") {
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                bytes->size(), bytes->data());
            return notify(request, property);
        }

        stream_ = request;
        stream_.property = property;
        piecesBeforeDeath_ = *bytes == "@die" ? 3 : -1;
        const std::uint32_t announcedSize = 1;
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x_, request.requestor, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, request.requestor, property, atom("INCR"), 32, 1,
                            &announcedSize);
        notify(request, property);
    }

    void sendPiece() {
        if (piecesBeforeDeath_-- == 0) std::_Exit(0);
        static const std::string piece(1 << 20, 'x');
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, stream_.requestor, stream_.property, stream_.target, 8,
                            piece.size(), piece.data());
    }

    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
        const xcb_selection_notify_event_t event{
            XCB_SELECTION_NOTIFY, 0, 0, request.time, request.requestor, request.selection, request.target, property};
        std::array<char, 32> wireEvent{};
        std::memcpy(wireEvent.data(), &event, sizeof event);
        xcb_send_event(x_, false, request.requestor, XCB_EVENT_MASK_NO_EVENT, wireEvent.data());
        xcb_flush(x_);
    }

    xcb_connection_t* x_;
    xcb_window_t root_;
    xcb_window_t window_;
    xcb_atom_t clipboard_;
    xcb_timestamp_t takenAt_ = XCB_CURRENT_TIME;
    std::vector<std::pair<std::string, std::string>> offer_;
    xcb_selection_request_event_t stream_{};
    int piecesBeforeDeath_ = -1;
    std::optional<bool> handOverAnswer_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x) || arguments.empty()) return 1;

    ClipboardOwner owner(x);
    if (arguments.size() == 3 && arguments[0] == "--copies") {
        for (int index = 0; index < std::stoi(arguments[1]); ++index) {
            owner.copy({"UTF8_STRING=copy " + std::to_string(index)});
            owner.serveUntil(Clock::now() + std::chrono::milliseconds(std::stoi(arguments[2])));
        }
    } else if (arguments[0] == "--manager") {
        owner.becomeManager();
    } else if (arguments.size() > 2 && arguments[0] == "--after-owner") {
        owner.waitForOwnerToGo([] { std::cout << "watching" << std::endl; });
        ::poll(nullptr, 0, std::stoi(arguments[1]));
        owner.copy({arguments.begin() + 2, arguments.end()});
    } else if (arguments[0] == "--hand-over") {
        const bool givesUp = arguments.size() > 1 && arguments[1] == "--give-up";
        owner.copy({arguments.begin() + (givesUp ? 2 : 1), arguments.end()});
        const std::optional<bool> kept = owner.handOver();
        if (givesUp) owner.giveUp();
        std::cout << (!kept ? "no manager" : *kept ? "kept" : "refused") << std::endl;
        return 0;
    } else {
        owner.copy(arguments);
    }
    owner.serveUntil(Clock::time_point::max());
}
