#pragma once

#include <xcb/xcb.h>

#include <optional>

/// When a person last acted on one of our windows, in the server's time: what a client that takes a selection or the
/// keyboard for that act gives as its time. Main thread only.
namespace quellio::xInputTime {

/// Begins to follow the keys and buttons that Qt reads. Does nothing without Qt on X11, and nothing a second time.
void follow();

/// The server time of the latest key or button pressed or released in one of our windows, since `follow`; nothing
/// before the first.
std::optional<xcb_timestamp_t> latest();

/// The time to give for an act that `cause` asked for, the server's time being `now`: the cause's own while it is
/// recent (5 s at most, and not after `now`), since an older input was not its cause; else `now`. Any thread.
xcb_timestamp_t timeOfAct(xcb_timestamp_t now, std::optional<xcb_timestamp_t> cause);

}  // namespace quellio::xInputTime
