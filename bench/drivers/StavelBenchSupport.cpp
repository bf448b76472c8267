/*
 * Gives benchmark bodies a working model over a synthetic history and turns what they measure into
 * comparable figures. `withModel` makes a throwaway folder, opens a store in it, builds the
 * services of a `Run`, fills the store and puts the model on top; it takes all this down in an
 * order that lets nothing outlive what it uses. The window helpers place the overlay off screen
 * and send Qt's layout and paint events by hand, so that a body decides when they happen. Samples
 * are reduced by `percentile`, results by `fingerprint`. One file-wide flag, set through
 * `RealFrontApplication`, decides what the paste service learns about the application in front.
 */
#include "StavelBenchSupport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Samples/SyntheticLargeHistory.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelPlatform/Applications/FrontApplication.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelPlatform/Pasteboard/MemoryPasteboard.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Model/StoredSettings.h"
#include "TovrelServices/Paste/ClipFileExporter.h"
#include "TovrelServices/Paste/DirectPasteService.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"
#include "TovrelUI/Cards/BurstTileNSView.h"
#include "TovrelUI/Cards/ClipCardRenderer.h"
#include "TovrelUI/Overlay/StavelOverlayView.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {

// The base class is initialized before the members, so `domain` is still whole when the message is
// built from it and is moved only afterwards. Without a description, "StavelBench" and 3 give
// "StavelBench error 3".
BenchError::BenchError(std::string domain, int code, const std::string& description)
    : std::runtime_error(description.empty() ? domain + " error " + std::to_string(code) : description),
      domain_(std::move(domain)),
      code_(code) {}

namespace StavelBenchSupport {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDomain = "StavelBench";
constexpr int kSettleAttempts = 20;
// In seconds: 20 attempts with a pause of 0.02 each make about 0.4 s of waiting before the search
// for the strip gives up.
constexpr double kSettlePause = 0.02;
// Counts passes, not time. A pass handles the events that are pending and does not sleep, so the
// whole wait has no fixed length.
constexpr int kStripWaitPasses = 200;
constexpr double kModelPanelHeight = 328;
/// Outside every screen; Qt paints it all the same.
constexpr int kOffscreenOrigin = -10'000;

// Does not count its holders: the first `RealFrontApplication` to be destroyed clears it, so two
// of them must not overlap.
bool isFrontApplicationReal = false;

/// Everything of one run that the model needs to outlive it.
struct Run {
    fs::path root;
    UserDefaults defaults;
    MemoryPasteboard pasteboard;
    ClipFileExporter exporter;
    // Built from `pasteboard` and `exporter`, so it has to be declared after them; it is then also
    // destroyed before them.
    DirectPasteService directPaste;

    explicit Run(const fs::path& folder)
        : root(folder),
          defaults(folder / "bench-settings"),
          exporter(folder / "Exports", 86'400, 300),
          directPaste(pasteboard, exporter,
                      {.accessibilityChecker = [] { return true; },
                       .keyStrokePoster = [](std::uint32_t, const std::vector<ModifierKeyChoice>&) { return true; },
                       .frontmostAppProvider =
                           [] {
                               // The flag is read at each call and not when the service is built,
                               // so a body can switch to the real application in the middle of a
                               // run.
                               return isFrontApplicationReal ? frontApplication::current()
                                                             : std::optional<RunningApplication>();
                           },
                       .announcedFrontmostAppProvider =
                           [] {
                               return isFrontApplicationReal ? frontApplication::announced()
                                                             : std::optional<RunningApplication>();
                           },
                       .targetActivator = [](const RunningApplication&) { return false; },
                       .ownProcessID = 9999}) {
        directPaste.directPasteDelay = std::chrono::milliseconds(90);
        directPaste.copyCaptureDelay = std::chrono::milliseconds(60);
    }
};

// The store is filled and the settings are saved before the model is built on them, so the model
// starts with its full history. `run` and `store` must outlive the model returned.
std::unique_ptr<AppModel> makeModel(Run& run, TovrelStore& store, std::size_t itemCount) {
    SyntheticLargeHistory::populate(store, itemCount, makePNG(), referenceDate, kHistorySeed);
    // The history is dated around a fixed day, which retention by the real clock would soon delete.
    TovrelSettings settings;
    settings.keepHistory = RetentionPeriod::forever;
    StoredSettings::save(settings, run.defaults);

    auto model =
        std::make_unique<AppModel>(AppModel::Dependencies{.store = store,
                                                          .defaults = run.defaults,
                                                          .directPaste = run.directPaste,
                                                          .retentionCheckInterval = 60,
                                                          .loginItemRegistrar = LoginItemRegistrar::system(),
                                                          .permissionCopy = DirectPastePermissionCopy::current()});
    model->updateSettings([](TovrelSettings& changed) { changed.panelHeight = kModelPanelHeight; });
    model->ensureValidSelection();
    return model;
}

StavelCardStripNSView* stripOf(QWidget& view) {
    if (auto* strip = dynamic_cast<StavelCardStripNSView*>(&view)) return strip;
    for (QObject* child : view.children()) {
        // `children` also lists objects that are not widgets, such as layouts; the test makes the
        // static cast valid.
        auto* widget = child->isWidgetType() ? static_cast<QWidget*>(child) : nullptr;
        if (!widget) continue;
        if (StavelCardStripNSView* strip = stripOf(*widget)) return strip;
    }
    return nullptr;
}

void layOut() {
    // A null receiver means every object. Only layout requests are delivered, so other posted
    // events keep waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

void Samples::add(const std::string& stage, double milliseconds) {
    std::vector<double>& values = valuesByStage[stage];
    // The list is searched only while the stage has no samples, so later samples skip the search
    // and a name is not listed twice.
    if (values.empty() && std::ranges::find(stageOrder, stage) == stageOrder.end()) stageOrder.push_back(stage);
    values.push_back(milliseconds);
}

std::vector<StavelSearchBenchDriver::Stage> Samples::stages() const {
    std::vector<StavelSearchBenchDriver::Stage> result;
    for (const std::string& name : stageOrder) {
        // A copy, so that sorting leaves the samples in the order in which they came. `at` throws
        // if `stageOrder` names a stage that the map does not hold.
        std::vector<double> sorted = valuesByStage.at(name);
        std::ranges::sort(sorted);
        result.push_back({.name = name, .medianMs = percentile(sorted, 0.5), .p95Ms = percentile(sorted, 0.95)});
    }
    return result;
}

void emptySharedCaches() {
    ClipThumbnailService::shared().clearMemoryCache();
    ClipCardRenderer::cache().removeAll();
    BurstTileNSView::chromeCache().removeAll();
}

double percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    const auto rank = static_cast<long>(std::ceil(fraction * static_cast<double>(sorted.size())));
    // For 10 values and 0.95 the rank is ceil(9.5) = 10, index 9. The clamp covers the ends: a
    // fraction of 0 gives index −1, which becomes 0, and one above 1 stays at the last element.
    return sorted[static_cast<std::size_t>(std::clamp<long>(rank - 1, 0, static_cast<long>(sorted.size()) - 1))];
}

void withModel(std::size_t itemCount, const std::function<void(AppModel&, TovrelStore&)>& body) {
    // The random part of the name keeps runs apart that share the temporary folder.
    const fs::path root = fs::path(QDir::tempPath().toStdString()) / ("quellio-stavelbench-" + Uuid::random().string());
    fs::create_directories(root);
    const auto removeRoot = [&] {
        // The overload with an error code does not throw on a file system error, which could
        // otherwise take the place of the exception being passed on.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    };

    // Lives outside the block below, so it is still there for the clean-up to close after the
    // model and the run are gone.
    std::optional<TovrelStore> store;
    try {
        store.emplace(root / "Store", true);
    } catch (...) {
        removeRoot();
        throw;
    }
    {
        std::unique_ptr<Run> run;
        std::unique_ptr<AppModel> model;
        // The order matters: the model uses the run and the store, so it goes first, and the store
        // is closed before its folder is deleted. If the set-up failed halfway, the pointers not
        // yet filled are null and resetting them does nothing.
        const auto cleanUp = [&] {
            model.reset();
            run.reset();
            emptySharedCaches();
            store->close();
            removeRoot();
        };
        try {
            run = std::make_unique<Run>(root);
            model = makeModel(*run, *store, itemCount);
            body(*model, *store);
        } catch (...) {
            cleanUp();
            throw;
        }
        // Stands outside the `try`, so an exception thrown by the clean-up itself does not start
        // it a second time.
        cleanUp();
    }
}

std::unique_ptr<QWidget> makeOffscreenStavelWindow(AppModel& model) {
    // Bypassing the window manager keeps it from moving the window back onto a screen or resizing
    // it.
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setGeometry(kOffscreenOrigin, kOffscreenOrigin, kWindowWidth, kWindowHeight);
    // The window owns the overlay as its parent. Requests for another height go to an empty
    // handler, so the window keeps its fixed size.
    auto* overlay = new StavelOverlayView(model, {.onResizeHeight = [](double) {}}, window.get());
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins({});
    layout->addWidget(overlay);
    return window;
}

StavelCardStripNSView* findCardStrip(QWidget& view) {
    return stripOf(view);
}

StavelCardStripNSView* settleAndFindStrip(QWidget& view) {
    for (int attempt = 0; attempt < kSettleAttempts; ++attempt) {
        // Layout comes before painting, so that what is painted already has its final geometry;
        // the event loop runs only if the strip is still missing.
        layOut();
        displayIfNeeded();
        if (StavelCardStripNSView* strip = findCardStrip(view)) return strip;
        runEventLoopFor(kSettlePause);
    }
    return nullptr;
}

bool waitForStripUpdate(StavelCardStripNSView& strip, const std::string& expectedText) {
    // The strip trims the search text; compared untrimmed, a trailing blank would never match.
    const std::string_view expected = text::trimmed(expectedText);
    bool isMet = false;
    for (int pass = 0; pass < kStripWaitPasses && !isMet; ++pass) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        layOut();
        // There may be no snapshot at all yet, hence the check before its text is compared.
        isMet = strip.snapshot() && strip.snapshot()->searchHighlightQuery == expected;
    }
    return isMet;
}

bool waitForStrip(QWidget&, StavelCardStripNSView& strip, const std::string& expectedText) {
    const bool isMet = waitForStripUpdate(strip, expectedText);
    // Runs after a wait that failed too, so in both cases no due paint is left over for the
    // caller's next step.
    displayIfNeeded();
    return isMet;
}

void displayIfNeeded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void runEventLoopFor(double seconds) {
    QElapsedTimer timer;
    timer.start();
    // Whole milliseconds, rounded down: 0.02 gives 20, while anything below 0.001 gives 0 and
    // returns without handling an event.
    const auto limit = static_cast<qint64>(seconds * 1000);
    while (timer.elapsed() < limit) {
        // The time left is computed after the loop's own check and may have reached 0 by then; the
        // lower bound of 1 keeps the limit positive.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        static_cast<int>(std::max<qint64>(1, limit - timer.elapsed())));
    }
}

Bytes makePNG() {
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw BenchError(kDomain, 3);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromRgbF(0.2F, 0.4F, 0.7F));
    painter.fillRect(QRect(120, 160, 1200, 700), QColor::fromRgbF(0.9F, 0.9F, 0.95F));
    // Ends the painting before the image is encoded, so that no drawing is outstanding on it.
    painter.end();
    return encodePNG(image);
}

Bytes encodePNG(const QImage& image) {
    if (image.isNull()) throw BenchError(kDomain, 4);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw BenchError(kDomain, 6);
    return bytes.toStdString();
}

std::string fingerprint(std::span<const ClipRef> clips) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const ClipRef& clip : clips) {
        for (const char byte : clip->plainText) {
            // `char` may be signed; without the cast a byte from 0x80 up would be sign-extended
            // and flip the upper bits of the hash as well.
            hash ^= static_cast<unsigned char>(byte);
            hash *= 0x100000001b3;
        }
    }
    std::ostringstream text;
    text << clips.size() << ':' << std::hex << hash;
    return text.str();
}

RealFrontApplication::RealFrontApplication() {
    isFrontApplicationReal = true;
}

RealFrontApplication::~RealFrontApplication() {
    isFrontApplicationReal = false;
}

std::uint64_t statusBytes(std::initializer_list<const char*> fields) {
    std::ifstream status("/proc/self/status");
    std::uint64_t kibibytes = 0;
    bool foundAny = false;
    for (std::string line; std::getline(status, line);) {
        for (const char* field : fields) {
            if (!line.starts_with(field)) continue;
            // `stoull` skips the blanks after the field name and stops at the unit, so "RssAnon:
            // 2048 kB" adds 2048. The fields need their colon, or a longer name with the same
            // beginning would match too.
            kibibytes += std::stoull(line.substr(std::string_view(field).size()));
            foundAny = true;
        }
    }
    // Turns kibibytes into bytes: 2048 becomes 2,097,152.
    return foundAny ? kibibytes * 1024 : 0;
}

std::uint64_t footprintBytes() {
    // Pages backed by files are left out, since the system can drop and reread them. Swap is
    // included, so memory does not seem freed when it has merely been swapped out.
    return statusBytes({"RssAnon:", "RssShmem:", "VmSwap:"});
}

// If `body` throws, the exception passes through and no time is reported.
double millisecondsOf(const std::function<void()>& body) {
    const double start = monotonicSeconds();
    body();
    return (monotonicSeconds() - start) * 1000;
}

}  // namespace StavelBenchSupport
}  // namespace quellio
