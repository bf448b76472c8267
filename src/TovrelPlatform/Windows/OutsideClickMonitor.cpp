#include "TovrelPlatform/Windows/OutsideClickMonitor.h"

#include <xcb/xinput.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XWindows.h"

namespace quellio {
namespace {

/// Raw events reach us whichever window is clicked, and without a grab.
void selectRawButtonPresses(const XConnection& x, bool isWanted) {
    struct {
        xcb_input_event_mask_t header{.deviceid = XCB_INPUT_DEVICE_ALL_MASTER, .mask_len = 1};
        std::uint32_t events = 0;
    } mask;
    if (isWanted) mask.events = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    // Not waited for: the panel selects them as it opens, and nothing hangs on the answer.
    xcb_input_xi_select_events(x.get(), x.root(), 1, &mask.header);
    x.flush();
}

bool isLeftOrRightPress(const XConnection& x, const xcb_generic_event_t& event) {
    if (eventType(event) != XCB_GE_GENERIC) return false;
    const auto& press = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
    return press.extension == xcb_get_extension_data(x.get(), &xcb_input_id)->major_opcode &&
           press.event_type == XCB_INPUT_RAW_BUTTON_PRESS &&
           (press.detail == XCB_BUTTON_INDEX_1 || press.detail == XCB_BUTTON_INDEX_3);
}

bool isPointerOverOurWindow(const XConnection& x) {
    // An ordinary window of ours lies inside the window manager's frame.
    for (xcb_window_t window = x.root(); window != XCB_NONE;) {
        if (xWindows::isOurs(window)) return true;
        const auto pointer = x.reply(xcb_query_pointer_reply, xcb_query_pointer(x.get(), window));
        if (!pointer) break;
        window = pointer->child;
    }
    return false;
}

}  // namespace

/// Listens on Qt's connection, so that a press is judged before Qt acts on it and closes, say, the menu that was
/// clicked.
class OutsideClickMonitor::Filter : public QObject, public QAbstractNativeEventFilter {
public:
    Filter(const XConnection& x, std::function<void()> onClick) : x_(x), onClick_(std::move(onClick)) {
        if (liveFilters_++ == 0) selectRawButtonPresses(x_, true);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~Filter() override {
        if (--liveFilters_ == 0) selectRawButtonPresses(x_, false);
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        if (isLeftOrRightPress(x_, *static_cast<const xcb_generic_event_t*>(message)) && !isPointerOverOurWindow(x_)) {
            QMetaObject::invokeMethod(this, std::function(onClick_), Qt::QueuedConnection);
        }
        return false;
    }

private:
    static inline int liveFilters_ = 0;

    const XConnection& x_;
    std::function<void()> onClick_;
};

OutsideClickMonitor::OutsideClickMonitor(std::function<void()> onClick) {
    const XConnection* x = mainXConnection::ofQt();
    if (x && x->hasExtension(xcb_input_id)) filter_ = std::make_unique<Filter>(*x, std::move(onClick));
}

OutsideClickMonitor::~OutsideClickMonitor() = default;

}  // namespace quellio
