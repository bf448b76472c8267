#include "TovrelPlatform/X11/X11Pasteboard.h"

#include <poll.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <future>
#include <utility>

#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Pasteboard/SelectionTargets.h"
#include "TovrelPlatform/X11/XInputTime.h"

namespace quellio {
namespace {

constexpr std::size_t kMaxTargetListBytes = 16 * 1024;
constexpr Logger kLog("clipboard");

void watchOwner(XConnection& x, xcb_atom_t selection) {
    xcb_xfixes_select_selection_input(x.get(), x.root(), selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    x.sync();
}

/// Returns the type of the events that report a new owner.
std::uint8_t subscribeToOwnerChanges(XConnection& x, xcb_atom_t selection) {
    if (!x.hasExtension(xcb_xfixes_id)) {
        throw std::runtime_error("The X server lacks the XFIXES extension, so copies cannot be seen.");
    }
    // The extension refuses every request of a client that has not stated its version.
    x.reply(xcb_xfixes_query_version_reply, xcb_xfixes_query_version(x.get(), 1, 0));
    watchOwner(x, selection);
    return xcb_get_extension_data(x.get(), &xcb_xfixes_id)->first_event + XCB_XFIXES_SELECTION_NOTIFY;
}

std::string hexadecimal(std::uint32_t number) {
    std::array<char, 16> digits{};
    std::snprintf(digits.data(), digits.size(), "0x%x", number);
    return digits.data();
}

std::vector<std::string> targetNames(XConnection& x, std::optional<PasteboardPayload> atoms) {
    if (!atoms) return {};
    std::vector<std::string> names;
    for (const xcb_atom_t atom : XProperty{.bytes = std::move(atoms->bytes)}.numbers()) {
        if (std::string name = x.atomName(atom); !name.empty()) names.push_back(std::move(name));
    }
    return names;
}

/// Runs `ask` on the inbox's thread and waits until it has used, or let go of, the reply function that it is given.
/// Nothing means that it let go.
template <typename Answer>
std::optional<Answer> awaitAnswer(TaskInbox& inbox, std::function<void(std::function<void(Answer)>)> ask) {
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    inbox.post([ask = std::move(ask), promise = std::move(promise)] {
        ask([promise](Answer value) { promise->set_value(std::move(value)); });
    });
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return std::nullopt;
    }
}

}  // namespace

/// May outlive the pasteboard, which it touches only from tasks of the pasteboard's own thread.
class X11Pasteboard::Contents final : public PasteboardContents {
public:
    Contents(X11Pasteboard& pasteboard, std::vector<std::string> targets, bool isAbandoned = false)
        : PasteboardContents(pasteboard.changeCount_, std::move(targets), isAbandoned),
          pasteboard_(pasteboard),
          inbox_(pasteboard.inbox_) {}

private:
    std::optional<PasteboardPayload> fetch(const std::string& target, std::size_t maxBytes) const override {
        auto answer = awaitAnswer<std::optional<PasteboardPayload>>(*inbox_, [&](auto reply) {
            pasteboard_.dispatchEvents();
            if (pasteboard_.changeCount_ != changeCount()) return;
            // With the time of this change, an owner that has only just taken over refuses the request.
            pasteboard_.reader_.request(pasteboard_.x_->atom(target), pasteboard_.lastChangeTime_, maxBytes, reply);
        });
        if (!answer) throw PasteboardChangedError();
        return std::move(*answer);
    }

    X11Pasteboard& pasteboard_;
    std::shared_ptr<TaskInbox> inbox_;
};

std::unique_ptr<Pasteboard> Pasteboard::openGeneral() {
    std::unique_ptr<XConnection> connection = XConnection::open();
    if (!connection) throw std::runtime_error("The clipboard cannot be reached without an X display.");
    return std::make_unique<X11Pasteboard>(std::move(connection));
}

X11Pasteboard::X11Pasteboard(std::unique_ptr<XConnection> connection)
    : x_(std::move(connection)),
      inbox_(std::make_shared<TaskInbox>()),
      clipboard_(x_->atom("CLIPBOARD")),
      clipboardManager_(x_->atom("CLIPBOARD_MANAGER")),
      reader_(*x_, clipboard_),
      owner_(*x_, inbox_),
      ownerChangeEventType_(subscribeToOwnerChanges(*x_, clipboard_)),
      contents_(std::make_shared<Contents>(*this, std::vector<std::string>())),
      thread_(&X11Pasteboard::run, this) {
    xInputTime::follow();
}

X11Pasteboard::~X11Pasteboard() {
    inbox_->close();
    thread_.join();
}

std::shared_ptr<const PasteboardContents> X11Pasteboard::contents() const {
    const std::lock_guard lock(contentsMutex_);
    return contents_->changeCount() == changeCount_ ? contents_ : nullptr;
}

std::optional<int> X11Pasteboard::write(const std::vector<PasteboardItem>& items) {
    const std::optional<xcb_timestamp_t> cause = xInputTime::latest();
    return awaitAnswer<int>(*inbox_, [this, offer = selectionOffer(items), cause](auto reply) {
        if (owner_.take(clipboard_, offer, timeOfWrite(cause))) reportOwnWrite(reply);
    });
}

// Taken at the time of the key or click that asked for the write, so that a copy that another program made after it
// wins, as it does when the two arrive in order. A write follows its cause at once: an older input was not its cause.
xcb_timestamp_t X11Pasteboard::timeOfWrite(std::optional<xcb_timestamp_t> cause) {
    return xInputTime::timeOfAct(x_->serverTime(), cause);
}

std::optional<int> X11Pasteboard::writeOverEmpty(int emptyChangeCount, const std::vector<PasteboardItem>& items) {
    return awaitAnswer<int>(*inbox_, [this, emptyChangeCount, offer = selectionOffer(items)](auto reply) {
        dispatchEvents();
        if (changeCount_ != emptyChangeCount) return;
        // A copy made in the same millisecond would not be older than our take, so nobody may copy between the look
        // and the take. The time is that of the change that left the clipboard empty.
        xcb_grab_server(x_->get());
        const bool isTaken =
            x_->selectionOwner(clipboard_) == XCB_NONE && owner_.take(clipboard_, offer, lastChangeTime_);
        xcb_ungrab_server(x_->get());
        // Sent at once: nothing else may follow to carry it, and until it arrives every other client waits.
        xcb_flush(x_->get());
        if (isTaken) reportOwnWrite(reply);
    });
}

// The server's report of our write has arrived by now. Letting that raise the count, as for any other owner, raises it
// exactly once and in order with the changes around it.
void X11Pasteboard::reportOwnWrite(const std::function<void(int)>& reply) {
    dispatchEvents();
    reply(lastOwnChangeCount_);
}

bool X11Pasteboard::mirrorToPrimarySelection() {
    const auto mirror = [this](auto reply) { reply(owner_.mirror(clipboard_, XCB_ATOM_PRIMARY)); };
    return awaitAnswer<bool>(*inbox_, mirror).value_or(false);
}

void X11Pasteboard::finishHandOver(int changeCount, bool isKept) {
    inbox_->post([this, changeCount, isKept] { answerHandOvers(changeCount, isKept); });
}

void X11Pasteboard::manageClipboard() {
    inbox_->post([this] {
        if (std::exchange(managesClipboard_, true)) return;
        // Watched first, so that a manager that quits in the meantime is seen to go.
        watchOwner(*x_, clipboardManager_);
        const xcb_window_t holder = x_->selectionOwner(clipboardManager_);
        holder == XCB_NONE ? takeManagerRole(x_->serverTime()) : noteManager(holder);
    });
}

void X11Pasteboard::run() {
    while (!inbox_->isClosed() && !x_->isBroken()) {
        inbox_->runPending();
        const auto deadline = std::min({reader_.expireTransfers(), owner_.expireTransfers(), expireHandOvers()});
        if (!dispatchEvents()) waitForWork(deadline);
    }
    // Whoever still waits for an answer learns that none will come.
    inbox_->close();
    reader_.abandonAll();
    for (const HandOver& handOver : std::exchange(handOvers_, {})) owner_.answer(handOver.request, XCB_NONE);
    x_->flush();
}

void X11Pasteboard::waitForWork(TransferClock::time_point deadline) const {
    int timeout = -1;
    if (deadline != TransferClock::time_point::max()) {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - TransferClock::now());
        timeout = std::max(0, static_cast<int>(remaining.count()));
    }
    std::array sources = {pollfd{x_->fileDescriptor(), POLLIN, 0}, pollfd{inbox_->fileDescriptor(), POLLIN, 0}};
    ::poll(sources.data(), sources.size(), timeout);
}

// Answers whether there were any. If not, every request has been sent and it is safe to sleep.
bool X11Pasteboard::dispatchEvents() {
    x_->flush();
    bool hadEvents = false;
    while (const XEvent event = x_->pollEvent()) {
        dispatch(*event);
        hadEvents = true;
    }
    return hadEvents;
}

void X11Pasteboard::dispatch(const xcb_generic_event_t& event) {
    const std::uint8_t type = eventType(event);
    if (type == ownerChangeEventType_) {
        const auto& change = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        change.selection == clipboardManager_ ? handleManagerChange(change) : handleOwnerChange(change);
    } else if (type == XCB_SELECTION_NOTIFY) {
        reader_.handle(reinterpret_cast<const xcb_selection_notify_event_t&>(event));
    } else if (type == XCB_SELECTION_REQUEST) {
        const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
        request.selection == clipboardManager_ ? handleManagerRequest(request) : owner_.handle(request);
    } else if (type == XCB_SELECTION_CLEAR) {
        owner_.handle(reinterpret_cast<const xcb_selection_clear_event_t&>(event));
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        reader_.handle(change);
        owner_.handle(change);
    }
}

void X11Pasteboard::handleOwnerChange(const xcb_xfixes_selection_notify_event_t& event) {
    ++changeCount_;
    lastChangeTime_ = event.timestamp;
    reader_.abandonAll();
    if (event.owner == owner_.window()) lastOwnChangeCount_ = changeCount_;
    // An owner that gives the clipboard up, or quits, leaves it empty, whether it handed its copy over or not.
    if (event.owner == XCB_NONE) return publishTargets({}, true);
    reader_.request(x_->atom("TARGETS"), lastChangeTime_, kMaxTargetListBytes,
                    [this](auto atoms) { publishTargets(targetNames(*x_, std::move(atoms))); });
}

void X11Pasteboard::publishTargets(std::vector<std::string> targets, bool isAbandoned) {
    {
        const std::lock_guard lock(contentsMutex_);
        contents_ = std::make_shared<Contents>(*this, std::move(targets), isAbandoned);
    }
    postToMainThread([this, lifetime = lifetime_.token()] {
        if (!lifetime.expired()) changed.send();
    });
}

// Manager selections are not taken from one another: a manager that comes later leaves the role to the one that holds
// it, and takes it once nobody does.
void X11Pasteboard::handleManagerChange(const xcb_xfixes_selection_notify_event_t& event) {
    if (event.owner == XCB_NONE) return takeManagerRole(event.timestamp);
    if (event.owner != managerWindow_) leaveManagerRole();
    noteManager(event.owner);
}

// The role has a window of its own, which goes when a newer manager takes the role: that manager waits for it to go.
void X11Pasteboard::takeManagerRole(xcb_timestamp_t time) {
    const xcb_window_t window = x_->createHiddenWindow(XCB_EVENT_MASK_NO_EVENT);
    xcb_set_selection_owner(x_->get(), window, clipboardManager_, time);
    // Somebody quicker holds it now, and the report of that names them.
    if (x_->selectionOwner(clipboardManager_) != window) {
        xcb_destroy_window(x_->get(), window);
        return;
    }
    managerWindow_ = window;
    managerTakenAt_ = time;

    xcb_client_message_event_t announcement{};
    announcement.response_type = XCB_CLIENT_MESSAGE;
    announcement.format = 32;
    announcement.window = x_->root();
    announcement.type = x_->atom("MANAGER");
    announcement.data.data32[0] = time;
    announcement.data.data32[1] = clipboardManager_;
    announcement.data.data32[2] = window;
    xcb_send_event(x_->get(), false, x_->root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&announcement));
    x_->flush();
    noteManager(window);
}

void X11Pasteboard::leaveManagerRole() {
    if (managerWindow_ == XCB_NONE) return;
    xcb_destroy_window(x_->get(), std::exchange(managerWindow_, XCB_NONE));
    x_->flush();
}

void X11Pasteboard::noteManager(xcb_window_t holder) {
    if (std::exchange(loggedManager_, holder) == holder) return;
    if (holder == managerWindow_) return kLog.notice("Quellio is the clipboard manager");
    const std::vector<std::uint32_t> processID = x_->numbersProperty(holder, "_NET_WM_PID");
    kLog.notice("The clipboard manager is another program (window ", hexadecimal(holder),
                processID.empty() ? std::string() : text::concat(", process ", processID.front()), ")");
}

// What we keep of a copy is what the capture reads of it, so the owner is told that it may go once the capture is done.
// A request is not held to the time of our take: an owner asks with the time of its copy, which may be older.
void X11Pasteboard::handleManagerRequest(const xcb_selection_request_event_t& request) {
    if (request.target == x_->atom("MULTIPLE")) return answerMultipleManagerRequest(request);
    if (const auto answer = managerAnswer(request.target)) {
        return owner_.sendNumbers(request, answer->type, answer->numbers);
    }
    if (request.target != x_->atom("SAVE_TARGETS")) return owner_.answer(request, XCB_NONE);
    const int changeCount = changeCount_;
    handOvers_.push_back({.request = request, .changeCount = changeCount, .deadline = nextTransferDeadline()});
    postToMainThread([this, changeCount, lifetime = lifetime_.token()] {
        if (!lifetime.expired()) handOverRequested.send(changeCount);
    });
}

std::optional<X11Pasteboard::ManagerAnswer> X11Pasteboard::managerAnswer(xcb_atom_t target) {
    if (target == x_->atom("TARGETS")) {
        return ManagerAnswer{
            XCB_ATOM_ATOM,
            {x_->atom("TARGETS"), x_->atom("TIMESTAMP"), x_->atom("MULTIPLE"), x_->atom("SAVE_TARGETS")}};
    }
    if (target == x_->atom("TIMESTAMP")) return ManagerAnswer{XCB_ATOM_INTEGER, {managerTakenAt_}};
    return std::nullopt;
}

// The requestor lists pairs of a target and the property for its answer. A target that is not answered, keeping a copy
// among them since that is answered only later, has its property replaced by None.
void X11Pasteboard::answerMultipleManagerRequest(const xcb_selection_request_event_t& request) {
    const std::optional<XProperty> list =
        request.property == XCB_NONE ? std::nullopt : x_->property(request.requestor, request.property);
    if (!list) return owner_.answer(request, XCB_NONE);
    std::vector<std::uint32_t> pairs = list->numbers();
    for (std::size_t index = 0; index + 1 < pairs.size(); index += 2) {
        const auto answer = managerAnswer(pairs[index]);
        if (!answer || pairs[index + 1] == XCB_NONE) {
            pairs[index + 1] = XCB_NONE;
            continue;
        }
        xcb_change_property(x_->get(), XCB_PROP_MODE_REPLACE, request.requestor, pairs[index + 1], answer->type, 32,
                            static_cast<std::uint32_t>(answer->numbers.size()), answer->numbers.data());
    }
    xcb_change_property(x_->get(), XCB_PROP_MODE_REPLACE, request.requestor, request.property, x_->atom("ATOM_PAIR"),
                        32, static_cast<std::uint32_t>(pairs.size()), pairs.data());
    owner_.answer(request, request.property);
}

// Refused, the owner knows that its copy is not kept.
void X11Pasteboard::answerHandOvers(int changeCount, bool isKept) {
    std::erase_if(handOvers_, [&](const HandOver& handOver) {
        if (handOver.changeCount != changeCount) return false;
        const xcb_atom_t property =
            handOver.request.property == XCB_NONE ? handOver.request.target : handOver.request.property;
        owner_.answer(handOver.request, isKept ? property : XCB_NONE);
        return true;
    });
}

// A hand-over that the capture has not finished in time is refused.
TransferClock::time_point X11Pasteboard::expireHandOvers() {
    const auto now = TransferClock::now();
    auto nextDeadline = TransferClock::time_point::max();
    std::erase_if(handOvers_, [&](const HandOver& handOver) {
        if (handOver.deadline > now) {
            nextDeadline = std::min(nextDeadline, handOver.deadline);
            return false;
        }
        owner_.answer(handOver.request, XCB_NONE);
        return true;
    });
    return nextDeadline;
}

}  // namespace quellio
