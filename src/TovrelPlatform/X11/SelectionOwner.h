#pragma once

#include <map>
#include <memory>
#include <utility>

#include "TovrelPlatform/Async/TaskInbox.h"
#include "TovrelPlatform/Pasteboard/PasteboardItem.h"
#include "TovrelPlatform/X11/SelectionTransfer.h"
#include "TovrelPlatform/X11/XConnection.h"

namespace quellio {

/// Holds selections and serves their data to other applications, whole or in pieces, without ever waiting for them.
/// Driven by the events of its connection, on that connection's thread.
class SelectionOwner {
public:
    /// Data that is made on request comes back from its worker through `inbox`, which this thread must run.
    SelectionOwner(XConnection& x, std::shared_ptr<TaskInbox> inbox);

    xcb_window_t window() const { return window_; }

    /// Both answer whether the selection is ours now. `time` is the server time that the take is valid from, that of
    /// the act that asked for it: a take older than the selection's latest change does nothing, and a request older
    /// than the take is refused.
    bool take(xcb_atom_t selection, PasteboardItem offer, xcb_timestamp_t time);
    /// Offers what `source` holds as `destination` too, for one reader: `destination` is given up again once its data
    /// has been read, or after a short while without a reader.
    bool mirror(xcb_atom_t source, xcb_atom_t destination);

    void handle(const xcb_selection_request_event_t& request);
    void handle(const xcb_selection_clear_event_t& event);
    void handle(const xcb_property_notify_event_t& event);

    /// Gives up on stalled transfers and on unread mirrors, and tells when to do so again.
    TransferClock::time_point expireTransfers();

    using Request = xcb_selection_request_event_t;
    /// Tells the reader that its answer is in `property`, or with none that there is no answer.
    void answer(const Request& request, xcb_atom_t property);
    void sendNumbers(const Request& request, xcb_atom_t type, const std::vector<std::uint32_t>& numbers);

private:
    using Destination = std::pair<xcb_window_t, xcb_atom_t>;

    struct Transfer {
        xcb_atom_t selection = XCB_NONE;
        xcb_atom_t type = XCB_NONE;
        std::shared_ptr<const Bytes> bytes{};
        std::size_t sentBytes = 0;
        TransferClock::time_point deadline = nextTransferDeadline();
    };
    using Transfers = std::map<Destination, Transfer>;

    /// A selection that we hold only until it has been read once.
    struct Mirror {
        TransferClock::time_point deadline;
    };
    struct Held {
        PasteboardItem offer;
        xcb_timestamp_t takenAt;
    };

    void sendTargets(const Request& request, const PasteboardItem& offer);
    void sendRepresentation(const Request& request, const PasteboardItem& offer);
    void sendBytes(const Request& request, const std::shared_ptr<const Bytes>& bytes);
    void writeProperty(Destination destination, xcb_atom_t type, std::string_view bytes);
    Transfers::iterator endTransfer(Transfers::iterator transfer);
    void finishReading(xcb_atom_t selection);
    void release(xcb_atom_t selection);

    XConnection& x_;
    std::shared_ptr<TaskInbox> inbox_;
    xcb_window_t window_;
    std::map<xcb_atom_t, Held> offers_;
    Transfers transfers_;
    std::map<xcb_atom_t, Mirror> mirrors_;
};

}  // namespace quellio
