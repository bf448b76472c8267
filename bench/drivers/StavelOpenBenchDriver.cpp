/*
 * Times how fast the panel opens and sets a bare window of the same frame beside it as a baseline.
 * `measure` first opens both from code, off screen, with probes that wait for the paint and the X
 * server. If asked, it then moves them on screen, and `measureFromKey` opens them by real
 * shortcuts over another program's window. Clips may be captured between openings, so that the
 * panel has a change to take in, and their cost is timed separately. Medians and 95th percentiles
 * come from sorted lists at the end.
 */
#include "StavelOpenBenchDriver.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include "KeyPaintProbe.h"
#include "StavelBenchSupport.h"
#include "TovrelCore/Base/DeviceName.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelPlatform/Keys/HotKeys.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelServices/Hotkeys/GlobalHotkeyManager.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/StavelOpenProbe.h"
#include "TovrelUI/Panel/StavelPanelController.h"

namespace quellio::StavelOpenBenchDriver {
namespace {

using namespace StavelBenchSupport;

constexpr char kDomain[] = "StavelOpenBenchDriver";
// In seconds. An opening that is not measured by then is left out of the figures.
constexpr double kProbeTimeout = 3;
constexpr double kPause = 0.05;
constexpr QRect kOffscreenFrame(-20'000, -20'000, 2560, 1440);
/// The bare window's own shortcut, which nothing else here takes: Super+Shift+B.
const HotkeyBinding kBareWindowKeys{
    .keyCode = 11, .modifiers = {ModifierKeyChoice::control, ModifierKeyChoice::shift}, .keyLabel = "B"};

/// A small editor of another program, in front and holding the keyboard, as when the user calls the panel.
class FrontWindow {
public:
    FrontWindow() {
        process_.start(QCoreApplication::applicationDirPath() + "/peer-Editor", {folder_.path(), "BenchEditor"});
        // It prints its window once it has one.
        while (process_.waitForReadyRead(10'000) && !process_.canReadLine()) {
        }
        // `toUInt` gives 0 for an empty or unreadable line, so this one check also covers an
        // editor that did not start or printed nothing in time.
        window_ = process_.readLine().trimmed().toUInt();
        if (window_ == 0) throw BenchError(kDomain, 2, "no front window");
    }
    ~FrontWindow() {
        // The process is waited for here, before the members go, so that it has ended when its
        // folder is deleted.
        process_.kill();
        process_.waitForFinished();
    }
    FrontWindow(const FrontWindow&) = delete;
    FrontWindow& operator=(const FrontWindow&) = delete;

    std::uint32_t window() const { return window_; }

private:
    // Declared before the process and therefore destroyed after it: the editor works in this
    // folder.
    QTemporaryDir folder_;
    QProcess process_;
    std::uint32_t window_ = 0;
};

/// A hot key of our own while it lives.
class HotKey {
public:
    HotKey(const HotkeyBinding& keys, std::function<void()> onPressed)
        : registration_(hotKeys::add(keys.keyCode, keys.modifiers, std::move(onPressed))) {
        // A throw from the constructor skips the destructor, so a shortcut that was not obtained
        // is not removed either.
        if (registration_.status != 0) throw BenchError(kDomain, 3, "the bare window's shortcut is taken");
    }
    ~HotKey() { hotKeys::remove(registration_.handle); }
    // A copy would remove the same handle a second time.
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

private:
    hotKeys::Registration registration_;
};

/// Measures a bare window as the panel's probe measures the panel: from `show()` to the first paint, whatever Qt does
/// in that turn, and the X server's answer.
class FirstFrameProbe : public QObject {
public:
    // Qt drops the filter by itself when this object is destroyed.
    explicit FirstFrameProbe(QWidget& window) { window.installEventFilter(this); }

    // Belongs right before `show()`. Clearing the old result keeps the wait for this opening from
    // ending on the last one's time.
    void begin() {
        startedAt_ = monotonicSeconds();
        isWaiting_ = true;
        milliseconds.reset();
    }

    std::optional<double> milliseconds;

private:
    bool eventFilter(QObject*, QEvent* event) override {
        // The first paint after `begin` clears the flag and later ones pass by. The type is tested
        // first, so other events leave the flag alone.
        if (event->type() == QEvent::Paint && std::exchange(isWaiting_, false)) {
            // The filter sees the event before the window has painted. The call with no delay runs
            // from the event loop after that, then waits for the server and takes the time.
            afterPainting_.start(0, [this] {
                waitForDisplayServer();
                milliseconds = (monotonicSeconds() - startedAt_) * 1000;
            });
        }
        // The event goes on to the window, which still has to paint.
        return false;
    }

    double startedAt_ = 0;
    bool isWaiting_ = false;
    DelayedCall afterPainting_;
};

/// Runs the event loop until `isDone` or the probe's time is up.
void waitUntil(const std::function<bool()>& isDone) {
    // Running out of time is not reported; callers see it by their result still being empty.
    const double deadline = monotonicSeconds() + kProbeTimeout;
    while (!isDone() && monotonicSeconds() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
}

/// Opens the panel and the bare window by their shortcuts, with another program's window in front, and times each
/// from the key press to its last paint. The clips that arrive are numbered from `firstClip`.
void measureFromKey(StavelPanelController& controller, OverlayWindow& bare, AppModel& model, int keyOpens,
                    bool changeBetweenOpens, int firstClip, std::vector<double>& captureTimes, Report& report) {
    KeyPaintProbe probe(kDomain, 1);
    const FrontWindow editor;
    const RealFrontApplication frontApplication;
    // The shortcuts are to be pressed while another program has the keyboard; without that the
    // timings would describe a different case.
    if (!probe.activate(editor.window())) throw BenchError(kDomain, 2, "the front window has not got the keyboard");
    const auto panelWindow = static_cast<std::uint32_t>(controller.panel().winId());
    const auto bareWindow = static_cast<std::uint32_t>(bare.winId());
    probe.watch(panelWindow);
    probe.watch(bareWindow);

    // The program's own road from the shortcut to the panel.
    GlobalHotkeyManager hotkeys;
    const HotkeyBinding panelKeys = model.effectiveGlobalShortcuts().activateStavel;
    // The shortcut toggles the panel, so the panel must be hidden before every press or the key
    // would close it. The other two shortcuts get empty actions.
    if (!hotkeys
             .registerShortcuts(
                 model.effectiveGlobalShortcuts(), [&] { controller.toggle(); }, [] {}, [] {})
             .isRegistered(GlobalHotkeyRole::activateStavel)) {
        throw BenchError(kDomain, 3, "the panel's shortcut is taken");
    }
    const HotKey bareKey(kBareWindowKeys, [&] { bare.show(); });

    const auto openOnce = [&](const HotkeyBinding& keys, std::uint32_t window, const std::function<void()>& hide) {
        const std::optional<KeyPaintProbe::Opening> opening = probe.press(keys, window);
        // Hides the window even when no opening was measured, then waits until the editor has the
        // keyboard again, so that the next press starts from the same state.
        hide();
        probe.waitForKeyboard(editor.window());
        runEventLoopFor(kPause);
        return opening;
    };
    const auto hidePanel = [&] { controller.hide(); };
    const auto hideBare = [&] { bare.hide(); };

    // The first of each stays out, as from `show()`.
    openOnce(panelKeys, panelWindow, hidePanel);
    openOnce(kBareWindowKeys, bareWindow, hideBare);
    std::vector<double> lastPaints, firstPaints, paints, bareLastPaints, barePaints;
    for (int index = 0; index < keyOpens; ++index) {
        if (changeBetweenOpens) {
            // Numbers go on after those of the openings from code: with `firstClip` 20 and 10
            // openings the clips are 20 to 29.
            const ClipItem clip = arrivingClip(firstClip + index);
            captureTimes.push_back(millisecondsOf([&] { model.handleCapturedItem(clip, Date::now()); }));
        }
        const std::optional<KeyPaintProbe::Opening> panel = openOnce(panelKeys, panelWindow, hidePanel);
        const std::optional<KeyPaintProbe::Opening> bareOpening = openOnce(kBareWindowKeys, bareWindow, hideBare);
        // If one of the two is missing, both are dropped, so the panel and the bare window are
        // compared over the same rounds.
        if (!panel || !bareOpening) continue;
        lastPaints.push_back(panel->lastPaintMs);
        firstPaints.push_back(panel->firstPaintMs);
        paints.push_back(panel->paints);
        bareLastPaints.push_back(bareOpening->lastPaintMs);
        barePaints.push_back(bareOpening->paints);
    }
    for (std::vector<double>* list : {&lastPaints, &firstPaints, &paints, &bareLastPaints, &barePaints}) {
        std::ranges::sort(*list);
    }
    // The pairs that were measured, which may be fewer than the number asked for.
    report.keyOpens = static_cast<int>(lastPaints.size());
    report.keyLastPaintMedianMs = percentile(lastPaints, 0.5);
    report.keyLastPaintP95Ms = percentile(lastPaints, 0.95);
    report.keyFirstPaintMedianMs = percentile(firstPaints, 0.5);
    report.keyPaintsMedian = static_cast<int>(percentile(paints, 0.5));
    report.bareKeyLastPaintMedianMs = percentile(bareLastPaints, 0.5);
    report.bareKeyLastPaintP95Ms = percentile(bareLastPaints, 0.95);
    report.bareKeyPaintsMedian = static_cast<int>(percentile(barePaints, 0.5));
}

Report measure(AppModel& model, TovrelStore& store, int opens, bool changeBetweenOpens, int keyOpens) {
    // Outside every screen, where nobody sees it open; from the key on the screen under the pointer, found as the
    // program finds it.
    bool isOnScreen = false;
    // Holds the flag by reference: setting it later moves the panel and the bare window on screen
    // without a new controller. With no active screen the area stays the off-screen one.
    const auto openingArea = [&isOnScreen] {
        const std::optional<Screen> active = isOnScreen ? screens::active() : std::nullopt;
        return active ? active->visibleFrame : kOffscreenFrame;
    };
    StavelPanelController controller(
        model, {.fullKeyboardAccessEnabled = [] { return false; }, .visibleFrameOverride = openingArea});
    controller.prewarmLayout();
    std::optional<StavelOpenTiming> box;
    controller.openProbe().onMeasured = [&](const StavelOpenTiming& timing) { box = timing; };

    OverlayWindow bare(OverlayRole::panel);
    // The same clamped frame as the panel's, so that both windows have an equal area to paint.
    bare.setGeometry(StavelPanelController::clampedFrame(openingArea(), model.settings().panelHeight));
    bare.winId();  // as the prewarm made the panel's, so that neither first opening creates a window
    FirstFrameProbe bareProbe(bare);

    const auto openOnce = [&] {
        // Emptied first, because a timing left from the last opening would end the wait at once.
        box.reset();
        controller.show();
        waitUntil([&] { return box.has_value(); });
        // Copied before the panel is hidden and the loop turns again, as the callback could write
        // to `box` then.
        const std::optional<StavelOpenTiming> timing = box;
        controller.hide();
        runEventLoopFor(kPause);
        return timing;
    };
    const auto openBareOnce = [&] {
        bareProbe.begin();
        bare.show();
        waitUntil([&] { return bareProbe.milliseconds.has_value(); });
        const std::optional<double> milliseconds = bareProbe.milliseconds;
        bare.hide();
        runEventLoopFor(kPause);
        return milliseconds;
    };

    Report report;
    // The first opening is reported by itself and stays out of the medians. If it is not measured
    // in time, its fields keep their defaults.
    if (const std::optional<StavelOpenTiming> first = openOnce()) {
        report.firstShowMs = first->showMilliseconds;
        report.firstCommitMs = first->firstCommitMilliseconds;
    }
    // 0 stands for a first opening that was not measured in time.
    report.bareFirstCommitMs = openBareOnce().value_or(0);
    report.footprintAfterFirstBytes = footprintBytes();

    std::vector<double> showTimes;
    std::vector<double> commitTimes;
    std::vector<double> bareTimes;
    std::vector<double> captureTimes;
    for (int index = 0; index < opens; ++index) {
        if (changeBetweenOpens) {
            const ClipItem clip = arrivingClip(index);
            // The clip arrives while the panel is hidden, so its capture is timed here and the
            // opening that follows has a changed history to show.
            captureTimes.push_back(millisecondsOf([&] { model.handleCapturedItem(clip, Date::now()); }));
        }
        if (const std::optional<StavelOpenTiming> timing = openOnce()) {
            showTimes.push_back(timing->showMilliseconds);
            commitTimes.push_back(timing->firstCommitMilliseconds);
        }
        if (const std::optional<double> milliseconds = openBareOnce()) bareTimes.push_back(*milliseconds);
    }
    controller.hide();
    report.footprintAfterLastBytes = footprintBytes();
    if (keyOpens > 0) {
        isOnScreen = true;
        // The bare window keeps the frame it was given, so it has to be placed again now that the
        // area has changed.
        bare.setGeometry(StavelPanelController::clampedFrame(openingArea(), model.settings().panelHeight));
        // The captures of this stage join the list of those above, and the capture figures cover
        // both.
        measureFromKey(controller, bare, model, keyOpens, changeBetweenOpens, opens, captureTimes, report);
    }

    // The store's share of a capture, on clips that the model never loads.
    std::vector<double> storeTimes;
    // Without changes between openings the loop does not run, and there are no store times.
    for (int index = 0; changeBetweenOpens && index < opens; ++index) {
        // Starts after the numbers used above: 20 openings and 10 by key give 30 to 49. A negative
        // `keyOpens` counts as 0, since it opened nothing.
        const ClipItem clip = arrivingClip(opens + std::max(keyOpens, 0) + index);
        storeTimes.push_back(millisecondsOf([&] { store.saveCapturedItem(clip); }));
    }

    // Sorted before `percentile` picks from them; this loses the order of the rounds, which
    // nothing below needs.
    for (std::vector<double>* list : {&showTimes, &commitTimes, &bareTimes, &captureTimes, &storeTimes}) {
        std::ranges::sort(*list);
    }
    report.itemCount = static_cast<int>(model.items()->size());
    // Openings that were measured in time, not the number asked for.
    report.opens = static_cast<int>(showTimes.size());
    report.showMedianMs = percentile(showTimes, 0.5);
    report.showP95Ms = percentile(showTimes, 0.95);
    report.commitMedianMs = percentile(commitTimes, 0.5);
    report.commitP95Ms = percentile(commitTimes, 0.95);
    report.bareCommitMedianMs = percentile(bareTimes, 0.5);
    report.bareCommitP95Ms = percentile(bareTimes, 0.95);
    report.captureMedianMs = percentile(captureTimes, 0.5);
    report.captureP95Ms = percentile(captureTimes, 0.95);
    report.captureStoreMedianMs = percentile(storeTimes, 0.5);
    return report;
}

}  // namespace

ClipItem arrivingClip(int index) {
    // The synthetic history lies around a fixed day that may still be to come: "now" alone could sort it behind.
    const Date createdAt = std::max(Date::now(), referenceDate) + 1;
    // The number makes the texts differ between clips. The hash is computed last, once the fields
    // are filled in.
    return ClipItem{.id = Uuid::random(),
                    .plainText = "Arrived while hidden " + std::to_string(index),
                    .sourceAppName = "Notes",
                    .deviceName = localDeviceName(),
                    .createdAt = createdAt}
        .withComputedHash();
}

Report run(std::size_t itemCount, int opens, bool changeBetweenOpens, int keyOpens) {
    Report report;
    withModel(itemCount, [&](AppModel& model, TovrelStore& store) {
        // The report is copied out by reference, because the model and the store are there for the
        // length of this call.
        report = measure(model, store, opens, changeBetweenOpens, keyOpens);
    });
    return report;
}

}  // namespace quellio::StavelOpenBenchDriver
