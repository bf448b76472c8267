#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Pasteboard/Pasteboard.h"
#include "TovrelPlatform/X11/SelectionOwner.h"
#include "TovrelPlatform/X11/SelectionReader.h"

struct xcb_xfixes_selection_notify_event_t;

namespace quellio {

/// The CLIPBOARD selection. A thread of its own does all the talking on a connection of its own, so a hung peer cannot
/// hold up the main thread, and a busy main thread cannot hold up a paste.
///
/// Once asked to, it is also the desktop's clipboard manager (CLIPBOARD_MANAGER), for as long as no other program is:
/// an application that quits asks it to keep its copy (SAVE_TARGETS), and waits until the capture has read what it
/// keeps.
class X11Pasteboard final : public Pasteboard {
public:
    /// Throws `std::runtime_error` when the server cannot report changes of the clipboard.
    explicit X11Pasteboard(std::unique_ptr<XConnection> connection);
    ~X11Pasteboard() override;

    int changeCount() const override { return changeCount_; }
    std::shared_ptr<const PasteboardContents> contents() const override;
    std::optional<int> write(const std::vector<PasteboardItem>& items) override;
    std::optional<int> writeOverEmpty(int emptyChangeCount, const std::vector<PasteboardItem>& items) override;
    bool mirrorToPrimarySelection() override;
    void manageClipboard() override;
    void finishHandOver(int changeCount, bool isKept) override;

private:
    class Contents;

    /// An application that waits for us to keep its copy.
    struct HandOver {
        xcb_selection_request_event_t request;
        int changeCount;
        TransferClock::time_point deadline;
    };

    // On the pasteboard's thread.
    void run();
    void waitForWork(TransferClock::time_point deadline) const;
    bool dispatchEvents();
    void dispatch(const xcb_generic_event_t& event);
    void reportOwnWrite(const std::function<void(int)>& reply);
    void handleOwnerChange(const xcb_xfixes_selection_notify_event_t& event);
    void handleManagerChange(const xcb_xfixes_selection_notify_event_t& event);
    xcb_timestamp_t timeOfWrite(std::optional<xcb_timestamp_t> cause);
    void takeManagerRole(xcb_timestamp_t time);
    void leaveManagerRole();
    void noteManager(xcb_window_t holder);
    void publishTargets(std::vector<std::string> targets, bool isAbandoned = false);
    void handleManagerRequest(const xcb_selection_request_event_t& request);
    /// What the manager selection answers at once, for TARGETS and TIMESTAMP.
    struct ManagerAnswer {
        xcb_atom_t type;
        std::vector<std::uint32_t> numbers;
    };
    std::optional<ManagerAnswer> managerAnswer(xcb_atom_t target);
    void answerMultipleManagerRequest(const xcb_selection_request_event_t& request);
    void answerHandOvers(int changeCount, bool isKept);
    TransferClock::time_point expireHandOvers();

    std::unique_ptr<XConnection> x_;
    std::shared_ptr<TaskInbox> inbox_;
    xcb_atom_t clipboard_;
    xcb_atom_t clipboardManager_;
    SelectionReader reader_;
    SelectionOwner owner_;
    std::uint8_t ownerChangeEventType_;
    xcb_timestamp_t lastChangeTime_ = XCB_CURRENT_TIME;
    int lastOwnChangeCount_ = 0;
    std::vector<HandOver> handOvers_;
    bool managesClipboard_ = false;
    /// The window that holds the manager selection while we do.
    xcb_window_t managerWindow_ = XCB_NONE;
    xcb_timestamp_t managerTakenAt_ = XCB_CURRENT_TIME;
    /// Who the log last named as the clipboard manager.
    std::optional<xcb_window_t> loggedManager_;

    // Shared with the main thread.
    std::atomic<int> changeCount_ = 0;
    mutable std::mutex contentsMutex_;
    std::shared_ptr<const PasteboardContents> contents_;
    TaskScope lifetime_;

    std::thread thread_;
};

}  // namespace quellio
