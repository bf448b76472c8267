#include "TovrelPlatform/Applications/FrontApplication.h"

#include <unistd.h>
#include <xcb/res.h>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Applications/InstalledApplications.h"
#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XWindows.h"

namespace quellio::frontApplication {
namespace {

installedApplications::WindowHints hintsOf(XConnection& x, xcb_window_t window) {
    const auto read = [&](std::string_view name) { return text::repairedUtf8(x.textProperty(window, name)); };
    const std::string windowClass = read("WM_CLASS");
    std::vector<std::string_view> names = text::split(windowClass, '\0');
    names.resize(2);
    return {.announcedIDs = {read("_GTK_APPLICATION_ID"), read("_KDE_NET_WM_DESKTOP_FILE")},
            .instanceName = std::string(names[0]),
            .className = std::string(names[1])};
}

/// The server's own record of the client, which unlike `_NET_WM_PID` is right for sandboxed applications too.
std::optional<std::int32_t> processKnownToServer(const XConnection& x, xcb_window_t window) {
    if (!x.hasExtension(xcb_res_id)) return std::nullopt;
    const xcb_res_client_id_spec_t client{.client = window, .mask = XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const auto answer = x.reply(xcb_res_query_client_ids_reply, xcb_res_query_client_ids(x.get(), 1, &client));
    if (!answer || answer->num_ids == 0) return std::nullopt;
    const xcb_res_client_id_value_t* id = xcb_res_query_client_ids_ids_iterator(answer.get()).data;
    if (id->length == 0) return std::nullopt;
    return static_cast<std::int32_t>(*xcb_res_client_id_value_value(id));
}

std::int32_t processOf(const XConnection& x, xcb_window_t window) {
    const auto client = static_cast<std::int32_t>(window & ~xcb_get_setup(x.get())->resource_id_mask);
    return processKnownToServer(x, window).value_or(-client);
}

RunningApplication describe(XConnection& x, xcb_window_t window) {
    if (xWindows::isOurs(window)) {
        return {.bundleID = kOwnBundleID, .name = "Quellio", .processID = getpid(), .window = window};
    }
    RunningApplication application{.processID = processOf(x, window), .window = window};
    if (const auto info = installedApplications::forWindow(hintsOf(x, window))) {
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

    std::optional<RunningApplication> current() {
        XConnection* x = mainXConnection::get();
        if (!x) return std::nullopt;
        if (const xcb_window_t window = xWindows::active(*x); window != XCB_NONE) {
            front_ = describe(*x, window);
        } else if (front_ && !xWindows::isViewable(*x, front_->window)) {
            // "None" is no switch while the last window is still on screen: some managers report it between two
            // windows, and for as long as an overlay has the keyboard.
            front_.reset();
        }
        return front_;
    }

    Signal<const RunningApplication&> activated;

private:
    Tracker() { announced_ = current(); }

    void announceIfSwitched() {
        const std::optional<RunningApplication> front = current();
        if (std::exchange(announced_, front) != front && front) activated.send(*front);
    }

    Subscription activeWindow_ =
        mainXConnection::observeRootProperty("_NET_ACTIVE_WINDOW", [this] { announceIfSwitched(); });
    std::optional<RunningApplication> front_;
    std::optional<RunningApplication> announced_;
};

}  // namespace

std::optional<RunningApplication> current() {
    return Tracker::shared().current();
}

Subscription observe(std::function<void(const RunningApplication&)> onActivated) {
    return Tracker::shared().activated.connect(std::move(onActivated));
}

bool activate(const RunningApplication& application) {
    XConnection* x = mainXConnection::get();
    return x && xWindows::activate(*x, application.window);
}

}  // namespace quellio::frontApplication
