#include "TovrelPlatform/Applications/FrontApplication.h"

#include <unistd.h>
#include <xcb/res.h>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Applications/InstalledApplications.h"
#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XSelectionWatch.h"
#include "TovrelPlatform/X11/XWindows.h"

namespace quellio::frontApplication {
namespace {

/// Bytes of a window hint that are read at most.
constexpr std::uint32_t kLongestHint = 64 * 1024;
/// How often a window that is going is looked at, until the manager has let go of it.
constexpr double kLeavingLookSeconds = 0.01;

/// The server's own record of the client, which unlike `_NET_WM_PID` is right for sandboxed applications too.
std::optional<xcb_res_query_client_ids_cookie_t> askForProcess(const XConnection& x, xcb_window_t window) {
    if (!x.hasExtension(xcb_res_id)) return std::nullopt;
    const xcb_res_client_id_spec_t client{.client = window, .mask = XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(x.get(), 1, &client);
}

std::optional<std::int32_t> processKnownToServer(const XConnection& x,
                                                 std::optional<xcb_res_query_client_ids_cookie_t> request) {
    if (!request) return std::nullopt;
    const auto answer = x.reply(xcb_res_query_client_ids_reply, *request);
    if (!answer || answer->num_ids == 0) return std::nullopt;
    const xcb_res_client_id_value_t* id = xcb_res_query_client_ids_ids_iterator(answer.get()).data;
    if (id->length == 0) return std::nullopt;
    return static_cast<std::int32_t>(*xcb_res_client_id_value_value(id));
}

RunningApplication describe(XConnection& x, xcb_window_t window) {
    if (xWindows::isOurs(window)) {
        return {.bundleID = kOwnBundleID, .name = "Quellio", .processID = getpid(), .window = window};
    }
    // Everything is asked for before the first answer is awaited, since the panel does this each time it opens.
    const std::optional<xcb_res_query_client_ids_cookie_t> process = askForProcess(x, window);
    const auto askFor = [&](std::string_view name) {
        return xcb_get_property(x.get(), false, window, x.atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0,
                                kLongestHint / sizeof(std::uint32_t));
    };
    const xcb_get_property_cookie_t windowClassRequest = askFor("WM_CLASS");
    const xcb_get_property_cookie_t gtkRequest = askFor("_GTK_APPLICATION_ID");
    const xcb_get_property_cookie_t kdeRequest = askFor("_KDE_NET_WM_DESKTOP_FILE");
    const auto textOf = [&](xcb_get_property_cookie_t request) {
        const auto value = x.reply(xcb_get_property_reply, request);
        return value && value->type != XCB_NONE ? text::repairedUtf8(XProperty::from(*value).bytes) : std::string();
    };
    const std::string windowClass = textOf(windowClassRequest);
    std::vector<std::string_view> names = text::split(windowClass, '\0');
    names.resize(2);
    const installedApplications::WindowHints hints{.announcedIDs = {textOf(gtkRequest), textOf(kdeRequest)},
                                                   .instanceName = std::string(names[0]),
                                                   .className = std::string(names[1])};

    const auto client = static_cast<std::int32_t>(window & ~xcb_get_setup(x.get())->resource_id_mask);
    RunningApplication application{.processID = processKnownToServer(x, process).value_or(-client), .window = window};
    if (const auto info = installedApplications::forWindow(hints)) {
        application.bundleID = info->bundleID;
        application.name = info->name;
        application.kind = info->kind;
    }
    return application;
}

class Tracker {
public:
    static Tracker& shared() {
        static Tracker tracker;
        return tracker;
    }

    std::optional<RunningApplication> current() { return lookUp(); }

    std::optional<RunningApplication> announced() {
        // The manager announces every change of the active window, and the announcements reach us in order with the
        // keys of our shortcuts, so what the last one found still holds unless a window went away since.
        return isAnnounced_ ? front_ : lookUp();
    }

    Signal<const RunningApplication&> activated;

private:
    Tracker() { announced_ = lookUp(); }

    std::optional<RunningApplication> lookUp() {
        XConnection* x = mainXConnection::get();
        if (!x) return std::nullopt;
        const xWindows::ActiveWindow active = xWindows::activeWithItsSource(*x);
        if (active.window != XCB_NONE) {
            front_ = describe(*x, active.window);
        } else if (front_ && !xWindows::isViewable(*x, front_->window)) {
            // "None" is no switch while the last window is still on screen: some managers report it between two
            // windows, and for as long as an overlay has the keyboard.
            front_.reset();
        }
        // With "None" the last window may go without a word; without a manager, so may the focus. A manager that
        // exits gives up its selection, and announces nothing more.
        isAnnounced_ = active.window != XCB_NONE && active.manager != XCB_NONE && managerSelection_.owner() != XCB_NONE;
        return front_;
    }

    /// A window that goes away without a new announcement unmaps first, and the connection hears of the root's
    /// children.
    void handle(const xcb_generic_event_t& event) {
        const std::uint8_t type = eventType(event);
        if (type != XCB_UNMAP_NOTIFY && type != XCB_DESTROY_NOTIFY) return;
        // Both events have the window where an unmap has it.
        const xcb_window_t window = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
        if (!xWindows::isOurs(window)) isAnnounced_ = false;
    }

    void announceIfSwitched() {
        const std::optional<RunningApplication> front = lookUp();
        if (std::exchange(announced_, front) != front && front) activated.send(*front);
    }

    bool isAnnounced_ = false;
    std::optional<RunningApplication> front_;
    std::optional<RunningApplication> announced_;
    XSelectionWatch managerSelection_{"WM_S", [this] { isAnnounced_ = false; }};
    Subscription windowsGoing_ = mainXConnection::observe([this](const xcb_generic_event_t& event) { handle(event); });
    Subscription activeWindow_ =
        mainXConnection::observeRootProperty("_NET_ACTIVE_WINDOW", [this] { announceIfSwitched(); });
};

}  // namespace

std::optional<RunningApplication> current() {
    return Tracker::shared().current();
}

std::optional<RunningApplication> announced() {
    return Tracker::shared().announced();
}

Subscription observe(std::function<void(const RunningApplication&)> onActivated) {
    return Tracker::shared().activated.connect(std::move(onActivated));
}

bool activate(const RunningApplication& application) {
    XConnection* x = mainXConnection::get();
    return x && xWindows::activate(*x, application.window);
}

AfterLeavingFront::AfterLeavingFront(std::uint32_t window, double timeout, std::function<void()> call)
    : window_(window), call_(std::move(call)) {
    activeWindow_ = mainXConnection::observeRootProperty("_NET_ACTIVE_WINDOW", [this] { runUnlessStillActive(); });
    deadline_.start(timeout, [this] { run(); });
    runUnlessStillActive();
}

void AfterLeavingFront::runUnlessStillActive() {
    XConnection* x = mainXConnection::get();
    const xWindows::ActiveWindow active = x ? xWindows::activeWithItsSource(*x) : xWindows::ActiveWindow{};
    if (active.manager == XCB_NONE || active.window != window_ ||
        xWindows::hasLeftTheKeyboardToTheManager(*x, window_, active.manager)) {
        return run();
    }
    nextLook_.start(kLeavingLookSeconds, [this] { runUnlessStillActive(); });
}

void AfterLeavingFront::run() {
    activeWindow_ = {};
    nextLook_.cancel();
    deadline_.cancel();
    if (const std::function<void()> call = std::exchange(call_, nullptr)) call();
}

}  // namespace quellio::frontApplication
