// How long the card panel takes from the global shortcut to painted cards on the X server, beside a bare translucent
// window of the same size opened the same way in the same run, and how much memory the strip holds while it is
// scrolled through the whole history. Run it on an X server, such as Xvfb at 1920x1080:
//   quellio-panel-bench <number of clips> [number of openings] [--no-scrolling]

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "TovrelCore/Samples/SyntheticLargeHistory.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelPlatform/Pasteboard/MemoryPasteboard.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Paste/ClipFileExporter.h"
#include "TovrelServices/Paste/DirectPasteService.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/StavelOpenProbe.h"
#include "TovrelUI/Panel/StavelPanelController.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

// Opens the panel and a bare overlay in turn on one event loop, timing the first through the
// controller's own probe and the second through FirstFrameProbe. Each measurement arrives in an
// optional that waitFor empties, so a window is hidden only once its figure has been taken.
// Medians and 90th percentiles are printed next. Unless scrolling is switched off, the strip is
// then moved through the history one viewport at a time while the resident memory of the process
// is read.
constexpr std::uint64_t kSeed = 20261228;
constexpr int kRestMilliseconds = 50;
constexpr int kMemorySamples = 40;

// Polls instead of sleeping: without WaitForMoreEvents, processEvents returns as soon as the queue
// is empty, and the clock is checked again.
void runEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

/// Runs the event loop until the value is set.
template <typename Value>
Value waitFor(std::optional<Value>& value) {
    while (!value) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    // Emptying the optional makes the next wait on the same variable block until a new
    // measurement, instead of returning the previous one.
    return *std::exchange(value, std::nullopt);
}

// The second field of statm counts resident pages, taken here as 4096 bytes each: 25600 pages give
// 100 MB. The result is 0 if the file cannot be read.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096 / (1024 * 1024);
}

/// The same as the panel's probe: the first paint, then whatever Qt does in that turn, then the X server's answer.
class FirstFrameProbe : public QObject {
public:
    // An event filter sees the window's paints from outside, so the measured window needs no
    // subclass of its own.
    explicit FirstFrameProbe(QWidget& window) { window.installEventFilter(this); }
    // Call this right before show(), so that the time spent inside show() counts too.
    void begin() { startedAt_ = monotonicSeconds(), isWaiting_ = true; }
    std::optional<double> milliseconds;

private:
    bool eventFilter(QObject*, QEvent* event) override {
        // The flag is cleared only when the event is a paint, so earlier events leave the probe
        // armed and later paints cannot overwrite the result.
        if (event->type() == QEvent::Paint && std::exchange(isWaiting_, false)) {
            // The filter runs before the window has handled the paint. A zero timer fires only
            // after control is back in the event loop, when the painting is done.
            QTimer::singleShot(0, this, [this] {
                waitForDisplayServer();
                milliseconds = (monotonicSeconds() - startedAt_) * 1000;
            });
        }
        // Returning true would swallow the event, and the window would never paint.
        return false;
    }

    double startedAt_ = 0;
    bool isWaiting_ = false;
};

struct Figures {
    double median;
    double p90;
};

// Takes a copy, because sorting the caller's list would lose the first opening, which main prints
// separately. With 30 values the median is index 15, the upper of the two middle ones, and the
// 90th percentile is index 27.
Figures figuresOf(std::vector<double> values) {
    std::ranges::sort(values);
    return {values[values.size() / 2], values[values.size() * 9 / 10]};
}

}  // namespace
}  // namespace quellio

int main(int argc, char** argv) {
    using namespace quellio;
    // Comes before the arguments are read because Qt removes the options it knows, such as
    // -platform, from argc and argv; the positions below count what is left.
    QApplication application(argc, argv);
    if (argc < 2 || std::stoul(argv[1]) == 0) {
        std::fprintf(
            stderr, "usage: quellio-panel-bench <number of clips, at least 1> [number of openings] [--no-scrolling]\n");
        return 2;
    }
    const auto count = static_cast<std::size_t>(std::stoul(argv[1]));
    const int openings = argc > 2 ? std::stoi(argv[2]) : 30;

    // Declared before the store and the exporter, so it is destroyed after them and the folder is
    // deleted only when they are gone.
    const QTemporaryDir folder;
    const std::filesystem::path root = folder.path().toStdString();
    TovrelStore store(root / "Store");
    SyntheticLargeHistory::populate(store, count, std::nullopt, Date::now(), kSeed);
    UserDefaults defaults;
    MemoryPasteboard pasteboard;
    ClipFileExporter exporter(root / "Exports");
    DirectPasteService directPaste(pasteboard, exporter);
    AppModel model({.store = store, .defaults = defaults, .directPaste = directPaste});
    // Keeps the whole history whatever the default retention is, so that the age of the generated
    // clips does not shrink the strip.
    model.updateSettings([](TovrelSettings& settings) { settings.keepHistory = RetentionPeriod::forever; });

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    StavelPanelController controller(model, {.fullKeyboardAccessEnabled = [] { return false; },
                                             .visibleFrameOverride = [screen] { return screen; }});
    controller.prewarmLayout();
    std::optional<double> panelMilliseconds;
    std::vector<double> showTimes;
    // Setting panelMilliseconds is what releases waitFor in the loop below; the show() times are
    // only collected for the summary.
    controller.openProbe().onMeasured = [&](const StavelOpenTiming& timing) {
        panelMilliseconds = timing.firstCommitMilliseconds;
        showTimes.push_back(timing.showMilliseconds);
    };

    OverlayWindow bare(OverlayRole::panel);
    bare.setGeometry(controller.panel().geometry());
    bare.winId();  // as the prewarm made the panel's, so that neither first opening creates a window
    FirstFrameProbe bareProbe(bare);

    std::vector<double> panelTimes;
    std::vector<double> bareTimes;
    // Alternating the two windows spreads any change in the machine's load over both lists, which
    // keeps their ratio meaningful.
    for (int opening = 0; opening < openings; ++opening) {
        controller.show();
        panelTimes.push_back(waitFor(panelMilliseconds));
        controller.hide();
        runEventsFor(kRestMilliseconds);

        bareProbe.begin();
        bare.show();
        bareTimes.push_back(waitFor(bareProbe.milliseconds));
        bare.hide();
        runEventsFor(kRestMilliseconds);
    }
    const Figures panel = figuresOf(panelTimes);
    const Figures window = figuresOf(bareTimes);
    std::printf("%zu clips in the strip, panel %dx%d, %d openings\n", model.stripEntries()->size(),
                controller.panel().width(), controller.panel().height(), openings);
    std::printf("to painted cards:     median %.1f ms, 90th percentile %.1f ms\n", panel.median, panel.p90);
    std::printf("  of which show():    median %.1f ms\n", figuresOf(showTimes).median);
    std::printf("bare window:          median %.1f ms, 90th percentile %.1f ms\n", window.median, window.p90);
    std::printf("ratio of the medians: %.2f\n", panel.median / window.median);
    std::printf("first opening after the prewarm: panel %.1f ms, bare window %.1f ms\n", panelTimes.front(),
                bareTimes.front());

    if (argc > 3 && std::string(argv[3]) == "--no-scrolling") return 0;
    // Every card of the history passes through the viewport once.
    controller.show();
    runEventsFor(kRestMilliseconds);
    StavelCardStripNSView& strip = controller.cardStrip();
    // Adding the scroll offset turns the last card's right edge from a viewport position into a
    // position in the whole strip. The entry check for at least one clip keeps the index from
    // wrapping below zero.
    const qreal end = strip.entryFrame(strip.snapshot()->entries->size() - 1).right() + strip.scrollOffset();
    const qreal step = strip.width();
    // Rounds up to cover the tail: an end of 5000 with a step of 1920 gives 2 + 1 = 3, and the
    // loop visits 0, 1920, 3840 and 5760.
    const auto steps = static_cast<long>(end / step) + 1;
    const double before = residentMegabytes();
    double largest = before;
    std::printf("memory while scrolling: %.1f MB at the start", before);
    for (long index = 0; index <= steps; ++index) {
        strip.scrollTo(static_cast<qreal>(index) * step);
        // repaint() paints at once, where update() could merge several steps into one paint and
        // skip cards.
        strip.repaint();
        QCoreApplication::processEvents();
        largest = std::max(largest, residentMegabytes());
        // The interval is at least 1, since 3 / 40 is 0 and would divide by zero. With 100 steps
        // it is 2, which prints 51 figures; the largest value above still looks at every step.
        if (index % std::max<long>(1, steps / kMemorySamples) == 0) std::printf(", %.1f", residentMegabytes());
    }
    std::printf("\n  largest %.1f MB, at the end %.1f MB, %ld steps of %.0f px\n", largest, residentMegabytes(), steps,
                step);
    controller.hide();
    return 0;
}
