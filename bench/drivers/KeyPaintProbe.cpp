/*
 * Measures how long a window takes to paint after a hotkey, by sending the key through XTest and
 * timing the damage the X server reports. The probe has its own X connection, and a reader thread
 * on it stamps each report and appends it to a list shared under a mutex. Meanwhile the calling
 * thread runs Qt's event loop, so that a window it owns can open and paint. A window must be given
 * to `watch` before `press` can see its paints. The destructor wakes the reader and joins it
 * before closing the connection.
 */
#include "KeyPaintProbe.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "StavelBenchSupport.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelPlatform/Keys/KeyTable.h"

namespace quellio {
namespace {

// Limits the wait for a first paint in `press` and the wait for the focus in `waitForKeyboard`.
constexpr double kTimeoutSeconds = 3;
/// Reports closer together than this belong to one paint.
constexpr double kOnePaintSeconds = 0.001;

// Replies and events from xcb are allocated with malloc and belong to the caller, so they are
// released with `free`, not `delete`. A null reply is allowed and releases nothing.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> owned(Reply* reply) {
    return {reply, &std::free};
}

// The names do not match the keys one to one: `command` is sent as Control and `control` as Super.
xcb_keysym_t keysymOf(ModifierKeyChoice modifier) {
    switch (modifier) {
        case ModifierKeyChoice::command: return 0xffe3;  // Control_L
        case ModifierKeyChoice::shift: return 0xffe1;    // Shift_L
        case ModifierKeyChoice::option: return 0xffe9;   // Alt_L
        case ModifierKeyChoice::control: return 0xffeb;  // Super_L
    }
    return 0;
}

void runEventLoopOnce() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
}

}  // namespace

// Shared by the calling thread and the reader. Only `paints` needs the mutex: `damages` stays with
// the calling thread, and the connection may be used by both because xcb does its own locking.
struct KeyPaintProbe::State {
    struct Paint {
        xcb_window_t window;
        double at;
    };

    xcb_connection_t* x = nullptr;
    xcb_window_t root = XCB_NONE;
    // The server assigns extension event numbers at run time, so this base is read in the
    // constructor.
    std::uint8_t damageEvent = 0;
    /// Our own window, to which a message wakes the reader when it is time to stop.
    xcb_window_t wakeWindow = XCB_NONE;
    std::map<xcb_window_t, xcb_damage_damage_t> damages;

    std::mutex mutex;
    std::vector<Paint> paints;
    // Atomic because the destructor sets it on one thread while the reader tests it on another.
    std::atomic<bool> isStopping = false;
    std::thread reader;

    void read() {
        // Blocks until an event comes, so `isStopping` is noticed only after one arrives. A broken
        // connection gives null and ends the loop too.
        while (Owned<xcb_generic_event_t> event = owned(xcb_wait_for_event(x))) {
            if (isStopping) return;
            // The top bit marks events sent by a client and is masked off before comparing: 0xdb
            // and 0x5b are the same type.
            if ((event->response_type & 0x7f) != damageEvent + XCB_DAMAGE_NOTIFY) continue;
            const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(*event);
            // Taken before the lock, so waiting for the mutex does not make the paint look later.
            const double at = monotonicSeconds();
            const std::scoped_lock lock(mutex);
            paints.push_back({notify.drawable, at});
        }
    }

    /// The times of the window's paints since `since`.
    std::vector<double> paintsOf(xcb_window_t window, double since) {
        std::vector<double> times;
        const std::scoped_lock lock(mutex);
        for (const Paint& paint : paints) {
            if (paint.window == window && paint.at >= since) times.push_back(paint.at);
        }
        return times;
    }

    // Finds the first key that carries each symbol. A symbol on no key adds nothing, so a result
    // shorter than the request means that some are missing; `press` relies on this.
    std::vector<xcb_keycode_t> keycodesOf(const std::vector<xcb_keysym_t>& keysyms) const {
        const xcb_setup_t* setup = xcb_get_setup(x);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const auto mapping = owned(xcb_get_keyboard_mapping_reply(
            x, xcb_get_keyboard_mapping(x, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
        std::vector<xcb_keycode_t> keycodes;
        if (!mapping) return keycodes;
        const xcb_keysym_t* table = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perKey = mapping->keysyms_per_keycode;
        for (const xcb_keysym_t keysym : keysyms) {
            for (int index = 0; index < count * perKey; ++index) {
                if (table[index] != keysym) continue;
                // The table has `perKey` entries for each keycode, starting at the lowest. With a
                // minimum of 8 and 7 entries per key, index 205 gives 8 + 205 / 7 = 37.
                keycodes.push_back(static_cast<xcb_keycode_t>(setup->min_keycode + index / perKey));
                break;
            }
        }
        return keycodes;
    }

    /// Whether the window, or one inside it, has the keyboard.
    bool holdsKeyboard(xcb_window_t window) const {
        // The focus may lie on a child window, so the walk climbs from the holder through its
        // parents until it meets the window or the root.
        const auto focus = owned(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
        for (xcb_window_t holder = focus ? focus->focus : XCB_NONE; holder != XCB_NONE && holder != root;) {
            if (holder == window) return true;
            const auto tree = owned(xcb_query_tree_reply(x, xcb_query_tree(x, holder), nullptr));
            holder = tree ? tree->parent : XCB_NONE;
        }
        return false;
    }
};

KeyPaintProbe::KeyPaintProbe(const char* domain, int code) : state_(std::make_unique<State>()) {
    State& state = *state_;
    int screenNumber = 0;
    state.x = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(state.x)) {
        // The destructor does not run when a constructor throws, so each failure disconnects by
        // itself. xcb requires this even for a connection that failed.
        xcb_disconnect(state.x);
        state.x = nullptr;
        throw BenchError(domain, code, "no X display");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(state.x));
    // The display name may select a screen other than the first; number 1 means one step along the
    // list.
    for (int index = 0; index < screenNumber; ++index) xcb_screen_next(&screens);
    state.root = screens.data->root;

    // These two replies are cached by the connection and must not be freed, unlike the version
    // reply below.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(state.x, &xcb_damage_id);
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(state.x, &xcb_test_id);
    if (!damage || !damage->present || !test || !test->present) {
        xcb_disconnect(state.x);
        state.x = nullptr;
        throw BenchError(domain, code, "no XTest or XDamage");
    }
    state.damageEvent = damage->first_event;
    // The extension expects its version to be agreed before other requests; the reply itself is
    // not needed.
    std::free(xcb_damage_query_version_reply(
        state.x, xcb_damage_query_version(state.x, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));

    state.wakeWindow = xcb_generate_id(state.x);
    xcb_create_window(state.x, 0, state.wakeWindow, state.root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(state.x);
    // Started last, once the fields it reads are set.
    state.reader = std::thread([&state] { state.read(); });
}

KeyPaintProbe::~KeyPaintProbe() {
    State& state = *state_;
    state.isStopping = true;
    xcb_client_message_event_t wake{.response_type = XCB_CLIENT_MESSAGE, .format = 32, .window = state.wakeWindow};
    // With an empty event mask the server delivers the message to the client that created the
    // window, which is this connection, so the blocked reader wakes.
    xcb_send_event(state.x, false, state.wakeWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
    xcb_flush(state.x);
    // The reader still uses the connection until it returns, so the join must precede the
    // disconnect.
    state.reader.join();
    xcb_disconnect(state.x);
}

void KeyPaintProbe::watch(std::uint32_t window) {
    State& state = *state_;
    if (state.damages.contains(window)) return;
    const xcb_damage_damage_t damage = xcb_generate_id(state.x);
    // Raw rectangles are reported for every drawing operation; the other levels would need the
    // damage to be subtracted before reporting the same area again.
    xcb_damage_create(state.x, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    state.damages.emplace(window, damage);
    std::free(xcb_get_input_focus_reply(state.x, xcb_get_input_focus(state.x), nullptr));  // in place from now on
}

std::optional<KeyPaintProbe::Opening> KeyPaintProbe::press(const HotkeyBinding& keys, std::uint32_t window) {
    State& state = *state_;
    std::vector<xcb_keysym_t> modifiers;
    for (const ModifierKeyChoice modifier : keys.modifiers) modifiers.push_back(keysymOf(modifier));
    std::vector<xcb_keycode_t> keycodes = state.keycodesOf(modifiers);
    const std::optional<std::uint8_t> key = keyTable::xKeycode(keys.keyCode);
    // Checked before anything is sent, so a missing key never leaves a modifier held down.
    if (keycodes.size() != modifiers.size() || !key) return std::nullopt;

    const auto send = [&](std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(state.x, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    };
    {
        // Only this opening's paints are looked through while it is waited for, on the thread that opens the window.
        const std::scoped_lock lock(state.mutex);
        state.paints.clear();
    }
    const double pressedAt = monotonicSeconds();
    // Modifiers go down first and come up last, in reverse order, so the key is struck while all
    // are held.
    for (const xcb_keycode_t modifier : keycodes) send(XCB_KEY_PRESS, modifier);
    send(XCB_KEY_PRESS, *key);
    send(XCB_KEY_RELEASE, *key);
    for (auto modifier = keycodes.rbegin(); modifier != keycodes.rend(); ++modifier) send(XCB_KEY_RELEASE, *modifier);
    xcb_flush(state.x);

    std::vector<double> paints;
    for (;;) {
        runEventLoopOnce();
        paints = state.paintsOf(window, pressedAt);
        const double now = monotonicSeconds();
        // Before the first paint the limit is the timeout; afterwards the loop ends once
        // `kQuietMs` has passed since the latest one. That quiet time is not part of the result,
        // which uses the paints' own times.
        if (paints.empty() ? now - pressedAt > kTimeoutSeconds : (now - paints.back()) * 1000 >= kQuietMs) break;
    }
    if (paints.empty()) return std::nullopt;

    Opening opening{.firstPaintMs = (paints.front() - pressedAt) * 1000};
    double previous = -1;
    for (const double at : paints) {
        // Of this run: a paint after a pause belongs to something else.
        if (previous >= 0 && (at - previous) * 1000 >= kQuietMs) break;
        // Reports at 10.0, 10.4 and 12.0 ms count as two paints: the gap of 0.4 ms joins the first
        // two and the gap of 1.6 ms starts another. The last paint is then at 12.0 ms.
        if (previous < 0 || at - previous >= kOnePaintSeconds) ++opening.paints;
        opening.lastPaintMs = (at - pressedAt) * 1000;
        previous = at;
    }
    return opening;
}

bool KeyPaintProbe::activate(std::uint32_t window) {
    State& state = *state_;
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(state.x, false, 18, "_NET_ACTIVE_WINDOW");
    const auto atom = owned(xcb_intern_atom_reply(state.x, cookie, nullptr));
    if (!atom) return false;
    xcb_client_message_event_t message{.response_type = XCB_CLIENT_MESSAGE,
                                       .format = 32,
                                       .window = window,
                                       .type = atom->atom,
                                       .data = {.data32 = {2, XCB_CURRENT_TIME, 0, 0, 0}}};  // as a pager asks
    // Sent to the root window with the masks a window manager listens on, since the manager, not
    // the window, acts on this request.
    xcb_send_event(state.x, false, state.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Without a window manager nobody answers the message.
    xcb_set_input_focus(state.x, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(state.x);
    return waitForKeyboard(window);
}

bool KeyPaintProbe::waitForKeyboard(std::uint32_t window) {
    const double deadline = monotonicSeconds() + kTimeoutSeconds;
    // Tested before the deadline, so a window that already has the focus succeeds at once. Running
    // the event loop between tests lets a window of this thread answer while it is waited for.
    while (!state_->holdsKeyboard(window)) {
        if (monotonicSeconds() > deadline) return false;
        runEventLoopOnce();
    }
    return true;
}

}  // namespace quellio
