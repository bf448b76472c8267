#pragma once

#include <cstdint>

#include <QPainterPath>
#include <QRegion>
#include <QSize>

class QWidget;
class QWindow;

/// The outlines of our windows as the X server takes them: in device pixels, which are the logical ones times the
/// window's scale, fractional ones too. Main thread only.
namespace quellio::windowShape {

/// The size of the window's X window: its logical size times its scale, each side rounded as Qt rounds it.
QSize deviceSize(const QWidget& window);
QSize deviceSize(const QWindow& window);

/// The pixels inside `outline`, drawn in a window of `logicalSize`, once the window is `pixels` large. The outline is
/// scaled before it is filled, so that its curves keep their radius and the region reaches every edge of the window.
QRegion deviceRegion(const QPainterPath& outline, QSize logicalSize, QSize pixels);

/// Has the X server draw the window, and take clicks, only within `pixels`; an empty region leaves it uncut.
/// Sent on Qt's connection, in order with what Qt does to the window.
void cut(std::uint32_t window, const QRegion& pixels);

}  // namespace quellio::windowShape
