#pragma once

// What the peers that speak plain xcb share among themselves, and nothing of the program's.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace peer {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> own(Reply* reply) {
    return {reply, &std::free};
}

inline xcb_atom_t atom(xcb_connection_t* x, const std::string& name) {
    const auto reply = own(xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, name.size(), name.data()), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

inline std::string atomName(xcb_connection_t* x, xcb_atom_t atom) {
    const auto reply = own(xcb_get_atom_name_reply(x, xcb_get_atom_name(x, atom), nullptr));
    if (!reply) return {};
    return {xcb_get_atom_name_name(reply.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))};
}

/// A window that is never shown, which hears its own property changes.
inline xcb_window_t createHiddenWindow(xcb_connection_t* x, xcb_window_t root) {
    const xcb_window_t window = xcb_generate_id(x);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

/// Takes CLIPBOARD_MANAGER and tells every client so, as a manager selection is taken; false when it was not won.
inline bool becomeClipboardManager(xcb_connection_t* x, xcb_window_t root, xcb_window_t window, xcb_timestamp_t time) {
    const xcb_atom_t manager = atom(x, "CLIPBOARD_MANAGER");
    xcb_set_selection_owner(x, window, manager, time);
    const auto owner = own(xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, manager), nullptr));
    if (!owner || owner->owner != window) return false;

    xcb_client_message_event_t announcement{};
    announcement.response_type = XCB_CLIENT_MESSAGE;
    announcement.format = 32;
    announcement.window = root;
    announcement.type = atom(x, "MANAGER");
    announcement.data.data32[0] = time;
    announcement.data.data32[1] = manager;
    announcement.data.data32[2] = window;
    xcb_send_event(x, false, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announcement));
    xcb_flush(x);
    return true;
}

}  // namespace peer
