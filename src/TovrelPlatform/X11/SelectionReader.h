#pragma once

#include <functional>
#include <map>
#include <optional>

#include "TovrelPlatform/Pasteboard/PasteboardContents.h"
#include "TovrelPlatform/X11/SelectionTransfer.h"
#include "TovrelPlatform/X11/XConnection.h"

namespace quellio {

/// Fetches a selection's data from its owner, whole or in pieces, without ever waiting for it. Driven by the events of
/// its connection, on that connection's thread.
class SelectionReader {
public:
    /// Nothing means that the owner refused or stalled.
    using Completion = std::function<void(std::optional<PasteboardPayload>)>;

    SelectionReader(XConnection& x, xcb_atom_t selection);

    void request(xcb_atom_t target, xcb_timestamp_t time, std::size_t maxBytes, Completion completion);

    /// Destroys the completions of the requests under way without calling them.
    void abandonAll();

    void handle(const xcb_selection_notify_event_t& event);
    void handle(const xcb_property_notify_event_t& event);

    /// Gives up on stalled transfers, and tells when to do so again.
    TransferClock::time_point expireTransfers();

private:
    enum class Stage { awaitingAnswer, receivingPieces, finished };

    struct Transfer {
        Stage stage = Stage::awaitingAnswer;
        std::size_t maxBytes = 0;
        PasteboardPayload payload{};
        Completion completion{};
        TransferClock::time_point deadline = nextTransferDeadline();

        std::size_t room() const { return completion && !payload.isOversized ? maxBytes - payload.size : 0; }
        void append(const xcb_get_property_reply_t& piece);
        void finish(std::optional<PasteboardPayload> result);
    };

    Transfer* transferAt(xcb_window_t window, Stage stage);
    XReply<xcb_get_property_reply_t> takeProperty(xcb_window_t window, std::size_t wantedBytes);

    XConnection& x_;
    xcb_atom_t selection_;
    xcb_atom_t property_;
    /// A window for each request, so that a late answer cannot pass for the answer to another.
    std::map<xcb_window_t, Transfer> transfers_;
};

}  // namespace quellio
