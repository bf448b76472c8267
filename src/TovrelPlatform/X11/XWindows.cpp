/*
 * Answers questions about X windows by asking the server afresh at every call, and asks for one to
 * be activated. Nothing is remembered here between calls, so an answer may be out of date as soon
 * as it is given. A window that goes away meanwhile shows up as an empty reply, which each
 * function turns into false, `XCB_NONE` or the end of a walk up the tree. The active window comes
 * from the window manager's properties on the root, or from the input focus when no manager runs.
 */
#include "TovrelPlatform/X11/XWindows.h"

#include <algorithm>
#include <span>
#include <vector>

#include <QRect>

#include "TovrelPlatform/X11/MainXConnection.h"

namespace quellio::xWindows {
namespace {

// The reply is empty when the window is gone, so callers also use it as a test of existence.
XReply<xcb_get_window_attributes_reply_t> attributesOf(const XConnection& x, xcb_window_t window) {
    return x.reply(xcb_get_window_attributes_reply, xcb_get_window_attributes(x.get(), window));
}

// A property that is missing or empty gives `XCB_NONE`.
xcb_window_t firstWindowIn(XConnection& x, xcb_window_t window, std::string_view property) {
    const std::vector<std::uint32_t> windows = x.numbersProperty(window, property);
    return windows.empty() ? xcb_window_t{XCB_NONE} : windows.front();
}

bool hasWindowManager(XConnection& x) {
    // A manager that has exited leaves its properties on the root, but its own window is gone.
    const xcb_window_t manager = firstWindowIn(x, x.root(), "_NET_SUPPORTING_WM_CHECK");
    return manager != XCB_NONE && attributesOf(x, manager);
}

void askManagerToActivate(XConnection& x, xcb_window_t window) {
    // Managers obey a pager, whereas they may take an application's request for focus stealing.
    constexpr std::uint32_t kRequestFromPager = 2;
    // Zeroed first, because the server is sent the whole event, with the data fields that are not
    // set below.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = kRequestFromPager;
    message.data.data32[1] = x.serverTime();
    // The event goes to the root with the substructure masks, since that is where a window manager
    // listens for requests, and not to the window itself.
    xcb_send_event(x.get(), false, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // No reply is awaited here that would push the request out of xcb's buffer.
    x.flush();
}

}  // namespace

// The server gives each client a range of ids. With a base of 0x4600000 and a mask of 0x1fffff,
// window 0x4600007 is ours, while 0x4800007 leaves 0x4800000 and is not.
bool isOurs(xcb_window_t window) {
    const XConnection* qt = mainXConnection::ofQt();
    if (!qt) return false;
    const xcb_setup_t* setup = xcb_get_setup(qt->get());
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

bool isViewable(const XConnection& x, xcb_window_t window) {
    const auto attributes = attributesOf(x, window);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool isCoveredByOthers(const XConnection& x, xcb_window_t window) {
    const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), x.root()));
    const auto ownFrame = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.get(), window));
    if (!tree || !ownFrame) return false;
    const QRect own(ownFrame->x, ownFrame->y, ownFrame->width, ownFrame->height);

    // The root's children come bottom first; the frames of managed windows are among them.
    const std::span children(xcb_query_tree_children(tree.get()), xcb_query_tree_children_length(tree.get()));
    const auto self = std::ranges::find(children, window);
    // A window that a manager has put into a frame is no child of the root, and gets false here.
    if (self == children.end()) return false;
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> above;
    // All requests go out before the first reply is read, so the number of windows does not
    // multiply the round trips.
    for (const xcb_window_t other : std::span(self + 1, children.end())) {
        if (!isOurs(other))
            above.emplace_back(xcb_get_window_attributes(x.get(), other), xcb_get_geometry(x.get(), other));
    }
    bool isCovered = false;
    // The loop goes on after a hit, because every request sent above has a reply that must be
    // collected.
    for (const auto& [attributesCookie, geometryCookie] : above) {
        const auto attributes = x.reply(xcb_get_window_attributes_reply, attributesCookie);
        const auto frame = x.reply(xcb_get_geometry_reply, geometryCookie);
        const bool isShown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                             attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        // X leaves the border out of width and height: a window 100 wide with a border of 2 takes
        // up 104.
        const int border = frame ? 2 * frame->border_width : 0;
        isCovered =
            isCovered || (isShown && frame &&
                          own.intersects(QRect(frame->x, frame->y, frame->width + border, frame->height + border)));
    }
    return isCovered;
}

xcb_window_t focused(const XConnection& x) {
    xcb_window_t window = x.inputFocus();
    // The values up to `XCB_INPUT_FOCUS_POINTER_ROOT` are "no focus" and "follow the pointer", not
    // windows.
    while (window > XCB_INPUT_FOCUS_POINTER_ROOT && window != x.root()) {
        const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), window));
        if (!tree) break;
        // Under a manager the child of the root is the frame, so the walk stops earlier, at the
        // first window with a class, which is the application's own.
        if (tree->parent == x.root() || x.property(window, XCB_ATOM_WM_CLASS)) return window;
        window = tree->parent;
    }
    return XCB_NONE;
}

xcb_window_t active(XConnection& x) {
    return activeWithItsSource(x).window;
}

ActiveWindow activeWithItsSource(XConnection& x) {
    // The panel asks this each time it opens, so what can be asked at once is: two round trips in all.
    const auto askForWindowIn = [&](std::string_view property) {
        // A length of 1 means one 32-bit unit, which is just one window id.
        return xcb_get_property(x.get(), false, x.root(), x.atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    };
    const auto firstWindowOf = [&](xcb_get_property_cookie_t request) {
        const auto value = x.reply(xcb_get_property_reply, request);
        const std::vector<std::uint32_t> windows =
            value ? XProperty::from(*value).numbers() : std::vector<std::uint32_t>();
        return windows.empty() ? xcb_window_t{XCB_NONE} : xcb_window_t{windows.front()};
    };
    const xcb_get_property_cookie_t managerRequest = askForWindowIn("_NET_SUPPORTING_WM_CHECK");
    const xcb_get_property_cookie_t activeRequest = askForWindowIn("_NET_ACTIVE_WINDOW");
    ActiveWindow active{.window = firstWindowOf(activeRequest), .manager = firstWindowOf(managerRequest)};

    const auto askForAttributes = [&](xcb_window_t window) {
        return window == XCB_NONE ? std::nullopt : std::optional(xcb_get_window_attributes(x.get(), window));
    };
    const auto attributesFrom = [&](std::optional<xcb_get_window_attributes_cookie_t> request) {
        return request ? x.reply(xcb_get_window_attributes_reply, *request)
                       : XReply<xcb_get_window_attributes_reply_t>();
    };
    const std::optional<xcb_get_window_attributes_cookie_t> managerAttributesRequest = askForAttributes(active.manager);
    std::optional<xcb_get_window_attributes_cookie_t> attributesRequest = askForAttributes(active.window);
    // A manager that has exited leaves its properties on the root, but its own window is gone.
    if (!attributesFrom(managerAttributesRequest)) {
        // The manager's word no longer counts, so the reply about its window is dropped instead of
        // staying queued in xcb.
        if (attributesRequest) xcb_discard_reply(x.get(), attributesRequest->sequence);
        // This also clears `manager`, which tells the caller that the answer is the focus.
        active = {.window = focused(x)};
        attributesRequest = askForAttributes(active.window);
    }
    const auto attributes = attributesFrom(attributesRequest);
    // Only the window is cleared: `manager` stays, so a running manager with no usable active
    // window is still reported.
    if (!attributes || attributes->override_redirect) active.window = XCB_NONE;
    return active;
}

bool hasLeftTheKeyboardToTheManager(const XConnection& x, xcb_window_t window, xcb_window_t manager) {
    const xcb_window_t focus = x.inputFocus();
    if (focus <= XCB_INPUT_FOCUS_POINTER_ROOT || focus == x.root() || isViewable(x, window)) return false;
    // Ids that agree outside the mask belong to one client, so this asks whether the focus is on
    // any window of the manager, not just on the one it announces.
    const std::uint32_t clientMask = ~xcb_get_setup(x.get())->resource_id_mask;
    if ((focus & clientMask) != (manager & clientMask)) return false;
    // A focus found among the window's ancestors is its frame. If the window is already destroyed,
    // the first query fails and the answer is true.
    for (xcb_window_t ancestor = window; ancestor != XCB_NONE && ancestor != x.root();) {
        const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), ancestor));
        if (!tree) break;
        ancestor = tree->parent;
        if (ancestor == focus) return false;
    }
    return true;
}

// True means that a manager was asked, not that it has complied; without a manager it means that
// the server accepted the focus.
bool activate(XConnection& x, xcb_window_t window) {
    if (!attributesOf(x, window)) return false;
    if (!hasWindowManager(x)) {
        // The checked request waits for the server's verdict, which is an error for a window that
        // is not viewable.
        return x.succeeded(
            xcb_set_input_focus_checked(x.get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME));
    }
    askManagerToActivate(x, window);
    return true;
}

}  // namespace quellio::xWindows
