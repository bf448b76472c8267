#include "TovrelPlatform/X11/XSelectionWatch.h"

#include <xcb/xfixes.h>

#include "TovrelPlatform/X11/MainXConnection.h"

namespace quellio {

XSelectionWatch::XSelectionWatch(std::string_view namePrefix, std::function<void()> onOwnerChanged) {
    XConnection* x = mainXConnection::get();
    if (!x || !x->hasExtension(xcb_xfixes_id)) return;
    const xcb_atom_t selection = x->atom(std::string(namePrefix) + std::to_string(x->screenNumber()));
    x->reply(xcb_xfixes_query_version_reply,
             xcb_xfixes_query_version(x->get(), XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION));
    xcb_xfixes_select_selection_input(x->get(), x->root(), selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    owner_ = x->selectionOwner(selection);

    const int changeType = xcb_get_extension_data(x->get(), &xcb_xfixes_id)->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    events_ = mainXConnection::observe([=, this](const xcb_generic_event_t& event) {
        if (eventType(event) != changeType) return;
        if (reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event).selection != selection) return;
        owner_ = x->selectionOwner(selection);
        onOwnerChanged();
    });
}

}  // namespace quellio
