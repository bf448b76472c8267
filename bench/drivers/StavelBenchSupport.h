#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Clips/ClipItem.h"

class QImage;
class QWidget;

namespace quellio {

class AppModel;
class StavelCardStripNSView;
class TovrelStore;

/// A failure of a benchmark, in the domain of the driver that raised it.
class BenchError : public std::runtime_error {
public:
    BenchError(std::string domain, int code, const std::string& description = {});

    const std::string& domain() const { return domain_; }
    int code() const { return code_; }

private:
    std::string domain_;
    int code_;
};

namespace StavelSearchBenchDriver {

/// The median and 95th percentile of one named stage, in milliseconds.
struct Stage {
    std::string name;
    double medianMs = 0;
    double p95Ms = 0;

    bool operator==(const Stage&) const = default;
};

}  // namespace StavelSearchBenchDriver

/// What the developer benchmarks share: a real model over a fresh synthetic store in a temporary folder, the panel's
/// overlay in a window of its own, waits for the card strip, timing statistics and fingerprints of results. Nothing in
/// the program uses it. Main thread only, with a `QApplication`.
namespace StavelBenchSupport {

/// The present of every synthetic history, 2027-01-15 08:00:00 UTC.
inline constexpr Date referenceDate{1'800'000'000};
inline constexpr std::uint64_t kHistorySeed = 20261218;
inline constexpr int kWindowWidth = 2560;
inline constexpr int kWindowHeight = 328;

/// Timing samples in milliseconds, by stage.
struct Samples {
    std::map<std::string, std::vector<double>> valuesByStage;
    /// In the order in which each stage was first added.
    std::vector<std::string> stageOrder;

    void add(const std::string& stage, double milliseconds);
    std::vector<StavelSearchBenchDriver::Stage> stages() const;
};

/// The element at ceil(p × n) − 1 of an ascending list, so the median of an even count is the lower middle; 0 when
/// empty.
double percentile(const std::vector<double>& sorted, double fraction);

/// Forgets every decoded picture and every drawn card face and tile, as a program just started knows none.
void emptySharedCaches();

/// While it lives, the model's paste service asks the desktop for the application in front, as the program's does.
/// Otherwise it is told that there is none.
class RealFrontApplication {
public:
    RealFrontApplication();
    ~RealFrontApplication();
    RealFrontApplication(const RealFrontApplication&) = delete;
    RealFrontApplication& operator=(const RealFrontApplication&) = delete;
};

/// Runs `body` on a model over `itemCount` synthetic clips, then removes the run's folder and empties the shared image
/// and card caches, whether the body returned or threw.
void withModel(std::size_t itemCount, const std::function<void(AppModel&, TovrelStore&)>& body);

/// The panel's overlay in a borderless window of the panel's width that takes no keyboard. Not shown yet.
std::unique_ptr<QWidget> makeOffscreenStavelWindow(AppModel& model);
/// Depth first, without side effects.
StavelCardStripNSView* findCardStrip(QWidget& view);
/// Lays out, paints and runs the event loop, at most 20 times, until the strip is there.
StavelCardStripNSView* settleAndFindStrip(QWidget& view);

/// Runs the event loop until the strip has committed a snapshot for `expectedText`, for at most 200 passes, then
/// paints what is due. White space around the text is ignored, as the strip ignores it. Answers whether it was met.
bool waitForStrip(QWidget& content, StavelCardStripNSView& strip, const std::string& expectedText);
/// The same without the paint.
bool waitForStripUpdate(StavelCardStripNSView& strip, const std::string& expectedText);
/// Paints now whatever waits to be painted.
void displayIfNeeded();
/// Runs the event loop for that long.
void runEventLoopFor(double seconds);

/// A 1920 × 1080 picture of a window on a blue desktop.
Bytes makePNG();
/// Throws `BenchError` 4 when the image is null, 6 when it cannot be encoded.
Bytes encodePNG(const QImage& image);

/// The clip count, ":" and the FNV-1a hash of all their texts, in lower-case hexadecimal.
std::string fingerprint(std::span<const ClipRef> clips);

/// The sum of these fields of /proc/self/status, such as "VmHWM:", in bytes; 0 when none can be read.
std::uint64_t statusBytes(std::initializer_list<const char*> fields);
/// The memory that the process holds of its own, in bytes: RssAnon + RssShmem + VmSwap; 0 when unreadable.
std::uint64_t footprintBytes();

/// Milliseconds of the monotonic clock that `body` takes.
double millisecondsOf(const std::function<void()>& body);

}  // namespace StavelBenchSupport

}  // namespace quellio
