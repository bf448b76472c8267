#pragma once

#include <optional>
#include <vector>

#include <QMargins>
#include <QRect>

#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/X11/XConnection.h"

namespace quellio {

/// A band along an edge of the whole desktop that a dock or a task bar reserves, in device pixels.
struct XStrut {
    Qt::Edge edge;
    QRect area;

    /// The struts of the windows that are on screen. Also asks the server to report the changes of the windows read,
    /// which `XStrutWatch` listens for.
    static std::vector<XStrut> readAll(XConnection& x);
    /// From the numbers of `_NET_WM_STRUT_PARTIAL`, or the first four of them that `_NET_WM_STRUT` has.
    static std::vector<XStrut> parse(const std::vector<std::uint32_t>& numbers, QSize desktop);
    /// What the struts take from each side of one monitor.
    static QMargins reservedOn(const QRect& monitor, const std::vector<XStrut>& struts);
};

/// The struts of the windows on screen, on the main connection, kept from one reading to the next: they are read
/// again only after the server reports a change that may move them. That is a window of another client mapped,
/// unmapped, configured, reparented or destroyed, a strut or the list of managed windows changed, or the root window
/// resized. Reading them asks about every window, and the panel needs them at each opening.
class XStrutWatch {
public:
    XStrutWatch();

    const std::vector<XStrut>& struts();
    void forget() { struts_.reset(); }

private:
    void handle(const xcb_generic_event_t& event);

    XConnection* x_;
    std::optional<std::vector<XStrut>> struts_;
    xcb_atom_t partial_ = XCB_NONE;
    xcb_atom_t whole_ = XCB_NONE;
    xcb_atom_t clientList_ = XCB_NONE;
    Subscription events_;
};

}  // namespace quellio
