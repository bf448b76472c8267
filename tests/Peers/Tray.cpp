// Holds the system tray's selection on the first screen, as a desktop's panel does that shows tray icons, and prints
// "tray" once it holds it; until it is told to quit. Plain xcb, so that it shares nothing with Quellio's own X code. It
// embeds no icon: a program that looks for a tray finds one, which is all that it is for.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

int main() {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;

    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const char* name = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        x, xcb_intern_atom(x, false, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom) return 1;
    xcb_set_selection_owner(x, window, atom->atom, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, atom->atom), nullptr);
    if (!owner || owner->owner != window) return 1;
    std::free(owner);
    std::free(atom);
    std::cout << "tray" << std::endl;

    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) std::free(event);
    xcb_disconnect(x);
    return 0;
}
