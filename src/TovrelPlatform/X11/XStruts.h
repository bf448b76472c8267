#pragma once

#include <vector>

#include <QMargins>
#include <QRect>

#include "TovrelPlatform/X11/XConnection.h"

namespace quellio {

/// A band along an edge of the whole desktop that a dock or a task bar reserves, in device pixels.
struct XStrut {
    Qt::Edge edge;
    QRect area;

    /// The struts of the windows that are on screen.
    static std::vector<XStrut> readAll(XConnection& x);
    /// From the numbers of `_NET_WM_STRUT_PARTIAL`, or the first four of them that `_NET_WM_STRUT` has.
    static std::vector<XStrut> parse(const std::vector<std::uint32_t>& numbers, QSize desktop);
    /// What the struts take from each side of one monitor.
    static QMargins reservedOn(const QRect& monitor, const std::vector<XStrut>& struts);
};

}  // namespace quellio
