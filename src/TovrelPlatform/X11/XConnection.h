#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellio {

struct XFree {
    void operator()(void* memory) const { std::free(memory); }
};

/// Owns a reply, an event or an error that xcb allocated.
template <typename Reply>
using XReply = std::unique_ptr<Reply, XFree>;
using XEvent = XReply<xcb_generic_event_t>;

/// The kind of an event, whether the server made it or another client sent it.
inline std::uint8_t eventType(const xcb_generic_event_t& event) {
    constexpr std::uint8_t kSentByClient = 0x80;
    return event.response_type & ~kSentByClient;
}

/// Whether `time` comes before `other` on the server's clock, which wraps around every 49 days.
inline bool isEarlier(xcb_timestamp_t time, xcb_timestamp_t other) {
    return static_cast<std::int32_t>(time - other) < 0;
}

/// The value of a window property.
struct XProperty {
    xcb_atom_t type = XCB_NONE;
    std::string bytes;

    static XProperty from(const xcb_get_property_reply_t& reply);

    /// The value as 32-bit numbers: atoms, windows or cardinals.
    std::vector<std::uint32_t> numbers() const;
};

/// One connection to the X server, with the requests that every backend needs. It belongs to one thread at a time, and
/// is for use inside TovrelPlatform only.
class XConnection {
public:
    /// A new connection to the display of this process; null when there is none.
    static std::unique_ptr<XConnection> open();
    /// Wraps a connection that somebody else closes, and whose events they read.
    static std::unique_ptr<XConnection> borrow(xcb_connection_t* connection);

    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    int screenNumber() const { return screenNumber_; }
    int fileDescriptor() const;
    bool isBroken() const;
    bool hasExtension(xcb_extension_t& extension) const;

    /// Waits for a reply, as in `reply(xcb_get_input_focus_reply, xcb_get_input_focus(get()))`; null on an error.
    template <typename Reply, typename Cookie>
    XReply<Reply> reply(Reply* (*receive)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) const {
        xcb_generic_error_t* error = nullptr;
        XReply<Reply> answer(receive(connection_, cookie, &error));
        std::free(error);
        return answer;
    }
    /// Waits for the outcome of a `_checked` request.
    bool succeeded(xcb_void_cookie_t cookie) const;
    void flush() const;
    /// Returns once the server has carried out everything asked so far.
    void sync() const;

    xcb_atom_t atom(std::string_view name);
    /// Empty for an atom that does not exist.
    std::string atomName(xcb_atom_t atom);

    /// At most the first `maxBytes` of a property; nothing when it or its window does not exist.
    std::optional<XProperty> property(xcb_window_t window, xcb_atom_t name, std::uint32_t maxBytes = 64 * 1024) const;
    std::vector<std::uint32_t> numbersProperty(xcb_window_t window, std::string_view name);
    std::string textProperty(xcb_window_t window, std::string_view name);

    /// A window that is never shown, to own selections and receive events. It lives as long as the connection.
    xcb_window_t createHiddenWindow(std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE) const;
    /// Replaces the events that this connection hears from a window, which may already be gone.
    void selectEvents(xcb_window_t window, std::uint32_t eventMask) const;
    xcb_window_t selectionOwner(xcb_atom_t selection) const;
    xcb_window_t inputFocus() const;
    /// The server's clock, at the price of one round trip. Not for a borrowed connection.
    xcb_timestamp_t serverTime();

    /// The next event, or null when none has arrived. Waiting for a reply moves events from the socket into a queue, so
    /// call this until it answers null before waiting on `fileDescriptor()`.
    XEvent pollEvent();

private:
    XConnection(xcb_connection_t* connection, int screenNumber, bool isOwned);

    xcb_connection_t* connection_;
    int screenNumber_;
    bool isOwned_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t clockWindow_ = XCB_NONE;
    std::map<std::string, xcb_atom_t, std::less<>> atoms_;
    std::deque<XEvent> postponedEvents_;
};

}  // namespace quellio
