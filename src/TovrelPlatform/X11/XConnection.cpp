#include "TovrelPlatform/X11/XConnection.h"

#include <cstring>

namespace quellio {

XProperty XProperty::from(const xcb_get_property_reply_t& reply) {
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(&reply));
    return {.type = reply.type, .bytes = std::string(bytes, xcb_get_property_value_length(&reply))};
}

std::vector<std::uint32_t> XProperty::numbers() const {
    std::vector<std::uint32_t> values(bytes.size() / sizeof(std::uint32_t));
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(std::uint32_t));
    return values;
}

std::unique_ptr<XConnection> XConnection::open() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XConnection>(new XConnection(connection, screenNumber, true));
}

std::unique_ptr<XConnection> XConnection::borrow(xcb_connection_t* connection) {
    return std::unique_ptr<XConnection>(new XConnection(connection, 0, false));
}

XConnection::XConnection(xcb_connection_t* connection, int screenNumber, bool isOwned)
    : connection_(connection), screenNumber_(screenNumber), isOwned_(isOwned) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int skipped = 0; skipped < screenNumber; ++skipped) xcb_screen_next(&screens);
    root_ = screens.data->root;
}

XConnection::~XConnection() {
    if (isOwned_) xcb_disconnect(connection_);
}

int XConnection::fileDescriptor() const {
    return xcb_get_file_descriptor(connection_);
}

bool XConnection::isBroken() const {
    return xcb_connection_has_error(connection_) != 0;
}

bool XConnection::hasExtension(xcb_extension_t& extension) const {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection_, &extension);
    return data && data->present;
}

bool XConnection::succeeded(xcb_void_cookie_t cookie) const {
    const XReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
    return !error && !isBroken();
}

void XConnection::flush() const {
    xcb_flush(connection_);
}

void XConnection::sync() const {
    inputFocus();
}

xcb_atom_t XConnection::atom(std::string_view name) {
    if (const auto known = atoms_.find(name); known != atoms_.end()) return known->second;
    const auto interned =
        reply(xcb_intern_atom_reply,
              xcb_intern_atom(connection_, false, static_cast<std::uint16_t>(name.size()), name.data()));
    if (!interned) return XCB_NONE;
    atoms_.emplace(name, interned->atom);
    return interned->atom;
}

std::string XConnection::atomName(xcb_atom_t atom) {
    for (const auto& [name, known] : atoms_) {
        if (known == atom) return name;
    }
    const auto named = reply(xcb_get_atom_name_reply, xcb_get_atom_name(connection_, atom));
    if (!named) return {};
    std::string name(xcb_get_atom_name_name(named.get()), xcb_get_atom_name_name_length(named.get()));
    atoms_.emplace(name, atom);
    return name;
}

std::optional<XProperty> XConnection::property(xcb_window_t window, xcb_atom_t name, std::uint32_t maxBytes) const {
    const std::uint32_t maxWords = maxBytes / sizeof(std::uint32_t);
    const auto value = reply(xcb_get_property_reply, xcb_get_property(connection_, false, window, name,
                                                                      XCB_GET_PROPERTY_TYPE_ANY, 0, maxWords));
    if (!value || value->type == XCB_NONE) return std::nullopt;
    return XProperty::from(*value);
}

std::vector<std::uint32_t> XConnection::numbersProperty(xcb_window_t window, std::string_view name) {
    return property(window, atom(name)).value_or(XProperty{}).numbers();
}

std::string XConnection::textProperty(xcb_window_t window, std::string_view name) {
    return property(window, atom(name)).value_or(XProperty{}).bytes;
}

xcb_window_t XConnection::createHiddenWindow(std::uint32_t eventMask) const {
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, 0, window, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &eventMask);
    return window;
}

void XConnection::selectEvents(xcb_window_t window, std::uint32_t eventMask) const {
    succeeded(xcb_change_window_attributes_checked(connection_, window, XCB_CW_EVENT_MASK, &eventMask));
}

xcb_window_t XConnection::selectionOwner(xcb_atom_t selection) const {
    const auto owner = reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(connection_, selection));
    return owner ? owner->owner : xcb_window_t{XCB_NONE};
}

xcb_window_t XConnection::inputFocus() const {
    const auto focus = reply(xcb_get_input_focus_reply, xcb_get_input_focus(connection_));
    return focus ? focus->focus : xcb_window_t{XCB_NONE};
}

xcb_timestamp_t XConnection::serverTime() {
    // The protocol has no request for the time, but it stamps the event that a changed property causes.
    if (clockWindow_ == XCB_NONE) clockWindow_ = createHiddenWindow();
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, clockWindow_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    sync();
    while (XEvent event{xcb_poll_for_queued_event(connection_)}) {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
        if (eventType(*event) == XCB_PROPERTY_NOTIFY && change.window == clockWindow_) return change.time;
        postponedEvents_.push_back(std::move(event));
    }
    return XCB_CURRENT_TIME;
}

XEvent XConnection::pollEvent() {
    if (postponedEvents_.empty()) return XEvent(xcb_poll_for_event(connection_));
    XEvent event = std::move(postponedEvents_.front());
    postponedEvents_.pop_front();
    return event;
}

}  // namespace quellio
