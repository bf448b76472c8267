// Grabs key combinations on the root window, as a window manager or another program does for its own shortcuts, and
// prints "grabbed" once it holds them all ("taken" when another client holds one), then "pressed KEYCODE" for each
// press that reaches it. Plain xcb, so that it shares nothing with Quellio's own X code.
//
//     peer-KeyGrabber KEYCODE:MODIFIERS...   an X keycode and a core modifier mask, such as 44:12 for Ctrl+Alt+J
//     peer-KeyGrabber --hold-keyboard WINDOW KEYCODE:MODIFIERS...   then also holds the whole keyboard, as a window
//         manager does for a moment, and prints "holding"; lets go of it on SIGUSR1 and prints "released". Held for
//         the window that has the focus, the focus moves nowhere; 0 stands for the root window.

#include <poll.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

volatile std::sig_atomic_t isReleaseAsked = 0;

/// Caps Lock and Num Lock (Mod2 on every common keymap), in every combination.
constexpr std::uint16_t kLockStates[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

bool grab(xcb_connection_t* x, xcb_window_t root, xcb_keycode_t key, std::uint16_t modifiers) {
    for (const std::uint16_t locks : kLockStates) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(x, true, root, modifiers | locks, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(x, cookie)) {
            std::free(error);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;

    int first = 1;
    std::optional<xcb_window_t> holdWindow;
    if (argc > 2 && std::string(argv[1]) == "--hold-keyboard") {
        holdWindow = static_cast<xcb_window_t>(std::stoul(argv[2]));
        first = 3;
    }
    bool holdsAll = true;
    for (int index = first; index < argc; ++index) {
        const std::string combination = argv[index];
        const auto colon = combination.find(':');
        if (colon == std::string::npos) return 2;
        const auto key = static_cast<xcb_keycode_t>(std::stoi(combination.substr(0, colon)));
        const auto modifiers = static_cast<std::uint16_t>(std::stoi(combination.substr(colon + 1)));
        holdsAll &= grab(x, root, key, modifiers);
    }
    std::cout << (holdsAll ? "grabbed" : "taken") << std::endl;

    if (holdWindow) {
        std::signal(SIGUSR1, [](int) { isReleaseAsked = 1; });
        const auto grab =
            xcb_grab_keyboard_reply(x,
                                    xcb_grab_keyboard(x, false, *holdWindow == 0 ? root : *holdWindow, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) return 3;
        std::free(grab);
        std::cout << "holding" << std::endl;
        while (!isReleaseAsked) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x)) std::free(event);
            pollfd socket{xcb_get_file_descriptor(x), POLLIN, 0};
            ::poll(&socket, 1, 5);
        }
        xcb_ungrab_keyboard(x, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
        std::cout << "released" << std::endl;
    }

    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
        if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
            std::cout << "pressed " << int(reinterpret_cast<xcb_key_press_event_t*>(event)->detail) << std::endl;
        }
        std::free(event);
    }
    xcb_disconnect(x);
    return 0;
}
