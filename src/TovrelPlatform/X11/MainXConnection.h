#pragma once

#include <functional>

#include "TovrelCore/Base/Signal.h"
#include "TovrelPlatform/X11/XConnection.h"

/// The X connections of the main thread.
namespace quellio::mainXConnection {

/// Our own, shared by the backends and read by Qt's event loop; null without a display. It hears the root window's
/// property changes and announcements.
XConnection* get();
[[nodiscard]] Subscription observe(std::function<void(const xcb_generic_event_t&)> onEvent);
/// Calls back when this property of the root window changes.
[[nodiscard]] Subscription observeRootProperty(std::string_view name, std::function<void()> onChanged);

/// Qt's, for requests that must keep their order with what Qt does to our windows; null when Qt is not on X11.
XConnection* ofQt();

}  // namespace quellio::mainXConnection
