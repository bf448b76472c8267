// Reads and takes selections as other clients of the desktop do, to see what an owner answers. Plain xcb, so that it
// shares nothing with Quellio's own X code. Each answer is printed on a line, "TARGET: value": the names of atoms,
// sorted and apart; an integer in decimal; other data as it came; "refused" or "no answer".
//
//     peer-SelectionClient SELECTION TARGET...   asks for each target in turn
//     peer-SelectionClient --multiple SELECTION TARGET...   asks for them all in one MULTIPLE request
//     peer-SelectionClient --before-take SELECTION TARGET...   asks at a time one millisecond before the owner took
//         the selection (its TIMESTAMP)
//     peer-SelectionClient --replace-manager   takes CLIPBOARD_MANAGER from the manager that holds it, as a manager
//         started to replace another does, prints "manager", then "previous gone" once the window that held it is
//         destroyed, or "previous stays" when that has not happened within three seconds
//     peer-SelectionClient --race-primary   prints "watching"; once somebody takes PRIMARY, asks for its UTF8_STRING
//         and, in the same breath, takes PRIMARY at the time that owner took it; prints "kept" when it still holds
//         PRIMARY once the owner has answered, "cleared" when the owner's letting go cleared it

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlainXcb.h"

namespace {

using Clock = std::chrono::steady_clock;

using peer::own;

class SelectionClient {
public:
    explicit SelectionClient(xcb_connection_t* x) : x_(x) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
        root_ = screen->root;
        window_ = peer::createHiddenWindow(x_, root_);
    }

    void ask(const std::string& selection, const std::vector<std::string>& targets, xcb_timestamp_t time) {
        for (const std::string& target : targets) {
            const xcb_atom_t property = atom("PEER_ANSWER");
            xcb_delete_property(x_, window_, property);
            xcb_convert_selection(x_, window_, atom(selection), atom(target), property, time);
            xcb_flush(x_);
            const auto answer = awaitAnswer(atom(target));
            std::cout << target << ": "
                      << (!answer               ? "no answer"
                          : *answer == XCB_NONE ? "refused"
                                                : read(*answer))
                      << std::endl;
        }
    }

    void askMultiple(const std::string& selection, const std::vector<std::string>& targets) {
        std::vector<xcb_atom_t> pairs;
        for (std::size_t index = 0; index < targets.size(); ++index) {
            pairs.push_back(atom(targets[index]));
            pairs.push_back(atom("PEER_ANSWER_" + std::to_string(index)));
        }
        const xcb_atom_t property = atom("PEER_MULTIPLE");
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, window_, property, atom("ATOM_PAIR"), 32, pairs.size(),
                            pairs.data());
        xcb_convert_selection(x_, window_, atom(selection), atom("MULTIPLE"), property, XCB_CURRENT_TIME);
        xcb_flush(x_);
        const auto answer = awaitAnswer(atom("MULTIPLE"));
        if (!answer || *answer == XCB_NONE) {
            std::cout << "MULTIPLE: " << (answer ? "refused" : "no answer") << std::endl;
            return;
        }
        const std::vector<std::uint32_t> converted = numbers(property);
        for (std::size_t index = 0; index < targets.size(); ++index) {
            const bool isConverted = 2 * index + 1 < converted.size() && converted[2 * index + 1] != XCB_NONE;
            std::cout << targets[index] << ": " << (isConverted ? read(pairs[2 * index + 1]) : "refused") << std::endl;
        }
    }

    /// The time that the owner gives for its take.
    xcb_timestamp_t ownersTime(const std::string& selection) {
        const xcb_atom_t property = atom("PEER_ANSWER");
        xcb_convert_selection(x_, window_, atom(selection), atom("TIMESTAMP"), property, XCB_CURRENT_TIME);
        xcb_flush(x_);
        const auto answer = awaitAnswer(atom("TIMESTAMP"));
        const std::vector<std::uint32_t> time =
            answer && *answer != XCB_NONE ? numbers(property) : std::vector<std::uint32_t>{};
        return time.empty() ? XCB_CURRENT_TIME : time.front();
    }

    void replaceManager() {
        const xcb_window_t previous = owner(atom("CLIPBOARD_MANAGER"));
        const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if (previous != XCB_NONE) xcb_change_window_attributes(x_, previous, XCB_CW_EVENT_MASK, &events);
        if (!peer::becomeClipboardManager(x_, root_, window_, serverTime())) return;
        std::cout << "manager" << std::endl;

        const bool isGone = waitFor(Clock::now() + std::chrono::seconds(3), [&](const xcb_generic_event_t& event) {
            return (event.response_type & 0x7F) == XCB_DESTROY_NOTIFY &&
                   reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == previous;
        });
        std::cout << (isGone ? "previous gone" : "previous stays") << std::endl;
    }

    void racePrimary() {
        own(xcb_xfixes_query_version_reply(x_, xcb_xfixes_query_version(x_, 1, 0), nullptr));
        xcb_xfixes_select_selection_input(x_, root_, XCB_ATOM_PRIMARY,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        own(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
        std::cout << "watching" << std::endl;
        const std::uint8_t changed =
            xcb_get_extension_data(x_, &xcb_xfixes_id)->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        xcb_timestamp_t takenAt = XCB_CURRENT_TIME;
        waitFor(Clock::time_point::max(), [&](const xcb_generic_event_t& event) {
            const auto& change = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
            if ((event.response_type & 0x7F) != changed || change.owner == XCB_NONE) return false;
            takenAt = change.selection_timestamp;
            return true;
        });
        // The server hands the owner the request first, and then the news that it lost the selection.
        xcb_convert_selection(x_, window_, XCB_ATOM_PRIMARY, atom("UTF8_STRING"), atom("PEER_ANSWER"),
                              XCB_CURRENT_TIME);
        xcb_set_selection_owner(x_, window_, XCB_ATOM_PRIMARY, takenAt);
        xcb_flush(x_);
        awaitAnswer(atom("UTF8_STRING"));
        // Whatever the owner does once it has answered has reached the server by the time it answers a round trip.
        ::poll(nullptr, 0, 200);
        std::cout << (owner(XCB_ATOM_PRIMARY) == window_ ? "kept" : "cleared") << std::endl;
    }

private:
    xcb_atom_t atom(const std::string& name) { return peer::atom(x_, name); }
    std::string atomName(xcb_atom_t atom) { return peer::atomName(x_, atom); }

    xcb_window_t owner(xcb_atom_t selection) {
        const auto reply = own(xcb_get_selection_owner_reply(x_, xcb_get_selection_owner(x_, selection), nullptr));
        return reply ? reply->owner : XCB_NONE;
    }

    xcb_timestamp_t serverTime() {
        xcb_change_property(x_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
        xcb_flush(x_);
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        waitFor(Clock::time_point::max(), [&](const xcb_generic_event_t& event) {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY || change.window != window_) return false;
            time = change.time;
            return true;
        });
        return time;
    }

    /// Waits for an event that `isIt` accepts; false when the time ran out first.
    bool waitFor(Clock::time_point end, const std::function<bool(const xcb_generic_event_t&)>& isIt) {
        while (Clock::now() < end && !xcb_connection_has_error(x_)) {
            while (auto event = own(xcb_poll_for_event(x_))) {
                if (isIt(*event)) return true;
            }
            pollfd socket{xcb_get_file_descriptor(x_), POLLIN, 0};
            ::poll(&socket, 1, 10);
        }
        return false;
    }

    /// The property that the owner named in its answer, or None; nothing when it did not answer in time.
    std::optional<xcb_atom_t> awaitAnswer(xcb_atom_t target) {
        std::optional<xcb_atom_t> property;
        waitFor(Clock::now() + std::chrono::seconds(2), [&](const xcb_generic_event_t& event) {
            const auto& answer = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if ((event.response_type & 0x7F) != XCB_SELECTION_NOTIFY || answer.target != target) return false;
            property = answer.property;
            return true;
        });
        return property;
    }

    std::vector<std::uint32_t> numbers(xcb_atom_t property) {
        const auto reply = own(xcb_get_property_reply(
            x_, xcb_get_property(x_, false, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
        if (!reply || reply->format != 32) return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    std::string read(xcb_atom_t property) {
        const auto reply = own(xcb_get_property_reply(
            x_, xcb_get_property(x_, false, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
        if (!reply) return "no answer";
        if (reply->type == XCB_ATOM_ATOM) {
            std::vector<std::string> names;
            for (const std::uint32_t atom : numbers(property)) names.push_back(atomName(atom));
            std::ranges::sort(names);
            std::string joined;
            for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
            return joined;
        }
        if (reply->type == XCB_ATOM_INTEGER) {
            const std::vector<std::uint32_t> value = numbers(property);
            return value.empty() ? "empty" : std::to_string(value.front());
        }
        return {static_cast<const char*>(xcb_get_property_value(reply.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
    }

    xcb_connection_t* x_;
    xcb_window_t root_;
    xcb_window_t window_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x) || arguments.empty()) return 1;

    SelectionClient client(x);
    const std::string mode = arguments.front();
    if (mode == "--replace-manager") {
        client.replaceManager();
    } else if (mode == "--race-primary") {
        client.racePrimary();
    } else if (mode == "--multiple" && arguments.size() > 2) {
        client.askMultiple(arguments[1], {arguments.begin() + 2, arguments.end()});
    } else if (mode == "--before-take" && arguments.size() > 2) {
        const xcb_timestamp_t takenAt = client.ownersTime(arguments[1]);
        if (takenAt == XCB_CURRENT_TIME) return 3;
        client.ask(arguments[1], {arguments.begin() + 2, arguments.end()}, takenAt - 1);
    } else if (arguments.size() > 1) {
        client.ask(arguments[0], {arguments.begin() + 1, arguments.end()}, XCB_CURRENT_TIME);
    } else {
        return 2;
    }
    xcb_disconnect(x);
    return 0;
}
