#include "TovrelPlatform/X11/XStruts.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <span>

#include "TovrelPlatform/X11/MainXConnection.h"
#include "TovrelPlatform/X11/XWindows.h"

namespace quellio {
namespace {

/// In the order of the property: four thicknesses, then the first and last pixel of each band.
constexpr std::array kEdges = {Qt::LeftEdge, Qt::RightEdge, Qt::TopEdge, Qt::BottomEdge};
constexpr std::size_t kPartialStrutLength = 3 * kEdges.size();

int coordinate(std::uint32_t number) {
    return static_cast<int>(std::min<std::uint32_t>(number, std::numeric_limits<std::int16_t>::max()));
}

QRect band(Qt::Edge edge, int thickness, int first, int last, QSize desktop) {
    const int length = last - first + 1;
    switch (edge) {
        case Qt::LeftEdge: return {0, first, thickness, length};
        case Qt::RightEdge: return {desktop.width() - thickness, first, thickness, length};
        case Qt::TopEdge: return {first, 0, length, thickness};
        case Qt::BottomEdge: return {first, desktop.height() - thickness, length, thickness};
    }
    return {};
}

/// The numbers of each window's `_NET_WM_STRUT_PARTIAL`, or of its `_NET_WM_STRUT` where it has none. Asks about all
/// windows before waiting for the first answer, since there are many.
std::vector<std::vector<std::uint32_t>> strutNumbersOfEach(XConnection& x, const std::vector<xcb_window_t>& windows) {
    const auto request = [&](xcb_window_t window, xcb_atom_t property) {
        return xcb_get_property(x.get(), false, window, property, XCB_ATOM_CARDINAL, 0, kPartialStrutLength);
    };
    const auto numbersOf = [&](xcb_get_property_cookie_t cookie) {
        const auto value = x.reply(xcb_get_property_reply, cookie);
        return value ? XProperty::from(*value).numbers() : std::vector<std::uint32_t>{};
    };
    const xcb_atom_t partial = x.atom("_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t whole = x.atom("_NET_WM_STRUT");
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> requests;
    for (const xcb_window_t window : windows) requests.emplace_back(request(window, partial), request(window, whole));
    std::vector<std::vector<std::uint32_t>> answers;
    for (const auto& [partialRequest, wholeRequest] : requests) {
        std::vector<std::uint32_t> numbers = numbersOf(partialRequest);
        std::vector<std::uint32_t> wholeNumbers = numbersOf(wholeRequest);
        answers.push_back(numbers.empty() ? std::move(wholeNumbers) : std::move(numbers));
    }
    return answers;
}

/// The top-level windows of others, whose children may be docks, and all windows whose struts count.
struct Candidates {
    std::vector<xcb_window_t> topLevel;
    std::vector<xcb_window_t> all;
};

/// The managed windows, and those that a manager keeps in a frame of its own without listing them: i3 does so with
/// its bar and every other dock.
Candidates candidateWindows(XConnection& x) {
    std::vector<xcb_window_t> windows = x.numbersProperty(x.root(), "_NET_CLIENT_LIST");
    const auto root = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), x.root()));
    if (!root) return {.all = windows};
    // Our own windows reserve nothing, and there are many of them.
    std::vector<xcb_window_t> topLevel;
    std::ranges::remove_copy_if(
        std::span(xcb_query_tree_children(root.get()), xcb_query_tree_children_length(root.get())),
        std::back_inserter(topLevel), xWindows::isOurs);
    std::ranges::sort(topLevel);
    std::vector<xcb_query_tree_cookie_t> requests;
    for (const xcb_window_t window : topLevel) requests.push_back(xcb_query_tree(x.get(), window));
    windows.insert(windows.end(), topLevel.begin(), topLevel.end());
    for (const xcb_query_tree_cookie_t request : requests) {
        const auto frame = x.reply(xcb_query_tree_reply, request);
        if (!frame) continue;
        const xcb_window_t* children = xcb_query_tree_children(frame.get());
        windows.insert(windows.end(), children, children + xcb_query_tree_children_length(frame.get()));
    }
    std::ranges::sort(windows);
    windows.erase(std::ranges::unique(windows).begin(), windows.end());
    return {.topLevel = std::move(topLevel), .all = std::move(windows)};
}

/// Asks for the changes of these windows before their struts are read, so that none made after the reading goes
/// unreported. A top-level window reports what happens to its children, so a dock in a frame is seen when it maps.
void watch(const XConnection& x, const Candidates& windows) {
    for (const xcb_window_t window : windows.all) {
        const bool isTopLevel = std::ranges::binary_search(windows.topLevel, window);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE |
                                   (isTopLevel ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        // Unchecked: a window that is gone by now only sends an error that nobody waits for.
        xcb_change_window_attributes(x.get(), window, XCB_CW_EVENT_MASK, &mask);
    }
}

template <typename Event>
xcb_window_t windowOf(const xcb_generic_event_t& event) {
    return reinterpret_cast<const Event&>(event).window;
}

/// The window that an announcement of a change of the desktop's structure is about; nothing for other events.
std::optional<xcb_window_t> changedWindow(const xcb_generic_event_t& event) {
    switch (eventType(event)) {
        case XCB_CREATE_NOTIFY: return windowOf<xcb_create_notify_event_t>(event);
        case XCB_DESTROY_NOTIFY: return windowOf<xcb_destroy_notify_event_t>(event);
        case XCB_MAP_NOTIFY: return windowOf<xcb_map_notify_event_t>(event);
        case XCB_UNMAP_NOTIFY: return windowOf<xcb_unmap_notify_event_t>(event);
        case XCB_REPARENT_NOTIFY: return windowOf<xcb_reparent_notify_event_t>(event);
        case XCB_CONFIGURE_NOTIFY: return windowOf<xcb_configure_notify_event_t>(event);
        default: return std::nullopt;
    }
}

}  // namespace

std::vector<XStrut> XStrut::readAll(XConnection& x) {
    const auto root = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.get(), x.root()));
    if (!root) return {};
    const Candidates candidates = candidateWindows(x);
    watch(x, candidates);
    const std::vector<xcb_window_t>& windows = candidates.all;
    const auto numbers = strutNumbersOfEach(x, windows);

    std::vector<XStrut> struts;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        const auto own = parse(numbers[index], {root->width, root->height});
        if (!own.empty() && xWindows::isViewable(x, windows[index]))
            struts.insert(struts.end(), own.begin(), own.end());
    }
    return struts;
}

std::vector<XStrut> XStrut::parse(const std::vector<std::uint32_t>& numbers, QSize desktop) {
    if (numbers.size() < kEdges.size()) return {};
    const bool isPartial = numbers.size() >= kPartialStrutLength;
    std::vector<XStrut> struts;
    for (std::size_t side = 0; side < kEdges.size(); ++side) {
        const std::size_t extent = kEdges.size() + 2 * side;
        const int first = isPartial ? coordinate(numbers[extent]) : 0;
        const int last = isPartial ? coordinate(numbers[extent + 1]) : std::max(desktop.width(), desktop.height());
        const QRect area = band(kEdges[side], coordinate(numbers[side]), first, last, desktop);
        if (!area.isEmpty()) struts.push_back({kEdges[side], area});
    }
    return struts;
}

QMargins XStrut::reservedOn(const QRect& monitor, const std::vector<XStrut>& struts) {
    QMargins reserved;
    for (const auto& [edge, area] : struts) {
        const QRect covered = area & monitor;
        // A band that crosses the whole monitor is on its way to a dock on the next one.
        const int width = covered.width() < monitor.width() ? covered.width() : 0;
        const int height = covered.height() < monitor.height() ? covered.height() : 0;
        reserved = reserved | QMargins(edge == Qt::LeftEdge ? width : 0, edge == Qt::TopEdge ? height : 0,
                                       edge == Qt::RightEdge ? width : 0, edge == Qt::BottomEdge ? height : 0);
    }
    return reserved;
}

XStrutWatch::XStrutWatch() : x_(mainXConnection::get()) {
    if (!x_) return;
    partial_ = x_->atom("_NET_WM_STRUT_PARTIAL");
    whole_ = x_->atom("_NET_WM_STRUT");
    clientList_ = x_->atom("_NET_CLIENT_LIST");
    // The connection hears the root's children from the start.
    events_ = mainXConnection::observe([this](const xcb_generic_event_t& event) { handle(event); });
}

const std::vector<XStrut>& XStrutWatch::struts() {
    if (!struts_) struts_ = x_ ? XStrut::readAll(*x_) : std::vector<XStrut>{};
    return *struts_;
}

void XStrutWatch::handle(const xcb_generic_event_t& event) {
    if (!struts_) return;
    if (eventType(event) == XCB_PROPERTY_NOTIFY) {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (change.atom == partial_ || change.atom == whole_ ||
            (change.window == x_->root() && change.atom == clientList_))
            forget();
        return;
    }
    // Ours come and go with every opening, and reserve nothing.
    if (const std::optional<xcb_window_t> window = changedWindow(event); window && !xWindows::isOurs(*window)) forget();
}

}  // namespace quellio
