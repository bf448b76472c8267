// Measures the clipboard monitor on a private X server, against real owners of the clipboard. Prints its figures and
// judges none of them: run it by hand, e.g. `build/bin/quellio-capturebench`, or one measurement with
// `--gtest_filter=CaptureBench.IdleCost`.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <iostream>
#include <set>

#include <QCoreApplication>
#include <QTimer>

#include "Support/Core/ChildProcess.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelServices/Capture/ClipboardMonitor.h"

namespace quellio {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCopies = 100;
constexpr int kCopyIntervalMilliseconds = 20;
constexpr double kIdleSeconds = 60;

double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Runs the event loop, and so the monitor's timer, for that long.
void runEventLoopFor(double seconds) {
    QTimer::singleShot(static_cast<int>(seconds * 1000), QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

class CaptureBench : public testing::Test, public ModelFixture {
protected:
    CaptureBench() {
        options.pasteboard = general.get();
        options.enableOCR = false;
        monitor.emplace(model(), options);
        monitor->start();
    }
    ~CaptureBench() override {
        monitor.reset();
        waitForWorkers();
    }

    /// How many of "copy 0", "copy 1" and so on the history holds.
    int keptCopies() {
        std::set<std::string> kept;
        for (const ClipRef& clip : *model().items()) {
            if (clip->plainText.starts_with("copy ")) kept.insert(clip->plainText);
        }
        return static_cast<int>(kept.size());
    }

    void reportKeptCopies(const std::string& owner, ChildProcess& copier) {
        EXPECT_TRUE(waitUntil([&] { return !copier.isRunning() || keptCopies() == kCopies; }, 60));
        runEventLoopFor(1);
        std::cout << owner << ": kept " << keptCopies() << " of " << kCopies << " copies made "
                  << kCopyIntervalMilliseconds << " ms apart" << std::endl;
    }

    std::unique_ptr<Pasteboard> general = Pasteboard::openGeneral();
    CaptureOptions options;
    std::optional<ClipboardMonitor> monitor;
};

TEST_F(CaptureBench, CopiesInQuickSuccessionFromOneOwner) {
    ChildProcess copier({builtProgram("peer-ClipboardOwner"), "--copies", std::to_string(kCopies),
                         std::to_string(kCopyIntervalMilliseconds)});
    reportKeptCopies("one owner", copier);
}

TEST_F(CaptureBench, CopiesInQuickSuccessionFromANewProgramEachTime) {
    // xclip serves its copy until another owner takes over, so each copy is made by a program of its own.
    const std::string script = "for i in $(seq 0 " + std::to_string(kCopies - 1) +
                               "); do printf 'copy %s' $i | xclip -selection clipboard; sleep " +
                               std::to_string(kCopyIntervalMilliseconds / 1000.0) + "; done";
    ChildProcess copier({"sh", "-c", script});
    reportKeptCopies("xclip", copier);
}

TEST_F(CaptureBench, IdleCost) {
    runEventLoopFor(1);
    const double before = processorSeconds();
    const auto start = Clock::now();
    runEventLoopFor(kIdleSeconds);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "idle: " << 100 * (processorSeconds() - before) / elapsed << " % of a core over " << elapsed
              << " s with the monitor watching" << std::endl;
}

}  // namespace
}  // namespace quellio
