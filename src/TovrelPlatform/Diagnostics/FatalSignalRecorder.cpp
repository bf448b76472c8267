#include "TovrelPlatform/Diagnostics/FatalSignalRecorder.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Diagnostics/DiagnosticRecord.h"

namespace quellio::FatalSignalRecorder {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kMaxFrames = 64;

// What the signal handler reads. It is all set before the handler is installed, and replaced only on the main thread.
int recordFolder = -1;
char recordHeader[4096];
std::size_t recordHeaderLength = 0;
std::atomic<bool> isRecordingCrash{false};
/// The type of the exception that nobody caught, which ends the program.
char uncaughtExceptionClass[128];
alignas(16) char alternateStack[64 * 1024];

// The main thread's stack during a hang, taken by the main thread itself when the watchdog signals it.
pthread_t mainThread{};
void* sampledFrames[kMaxFrames];
std::atomic<int> sampledFrameCount{-1};
constexpr auto kSampleTimeout = std::chrono::milliseconds(200);

/// Writes with nothing but `write`, which a signal handler may call.
class SignalSafeWriter {
public:
    explicit SignalSafeWriter(int descriptor) : descriptor_(descriptor) {}

    void text(const char* data, std::size_t size) const {
        while (size > 0) {
            const ssize_t written = ::write(descriptor_, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    void text(std::string_view part) const { text(part.data(), part.size()); }
    void number(unsigned long long value, unsigned base = 10, int leastDigits = 1) const {
        char digits[32];
        int start = sizeof digits;
        do {
            digits[--start] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value > 0 || static_cast<int>(sizeof digits) - start < leastDigits);
        text(digits + start, sizeof digits - static_cast<std::size_t>(start));
    }
    void signedNumber(long long value) const {
        if (value < 0) text("-");
        number(value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value));
    }

private:
    int descriptor_;
};

/// A file name built without allocating.
struct SignalSafeName {
    char characters[96]{};
    std::size_t length = 0;

    SignalSafeName& operator<<(std::string_view part) {
        for (const char character : part) {
            if (length + 1 < sizeof characters) characters[length++] = character;
        }
        return *this;
    }
    SignalSafeName& operator<<(unsigned long long value) {
        char digits[24];
        std::size_t start = sizeof digits;
        do {
            digits[--start] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        return *this << std::string_view(digits + start, sizeof digits - start);
    }
};

void writeCrashRecord(int signal, int code) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto seconds = static_cast<unsigned long long>(now.tv_sec);
    const auto process = static_cast<unsigned long long>(getpid());
    SignalSafeName staging, final;
    staging << ".crash-" << seconds << "-" << process << ".tmp";
    final << "crash-" << seconds << "-" << process << DiagnosticRecord::kSuffix;

    const int descriptor =
        openat(recordFolder, staging.characters, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    const SignalSafeWriter out(descriptor);
    out.text(recordHeader, recordHeaderLength);
    out.text("kind crash\ntime ");
    out.number(seconds);
    out.text(".");
    out.number(static_cast<unsigned long long>(now.tv_nsec / 1'000'000), 10, 3);
    out.text("\nsignal ");
    out.signedNumber(signal);
    out.text("\ncode ");
    out.signedNumber(code);
    if (uncaughtExceptionClass[0] != '\0') {
        out.text("\nexception ");
        out.text(uncaughtExceptionClass, strnlen(uncaughtExceptionClass, sizeof uncaughtExceptionClass));
    }
    out.text("\nframes\n");
    void* frames[kMaxFrames];
    const int frameCount = backtrace(frames, kMaxFrames);
    for (int index = 1; index < frameCount; ++index) {  // the first is this handler
        out.text("0x");
        out.number(reinterpret_cast<std::uintptr_t>(frames[index]), 16);
        out.text("\n");
    }
    // Which file each address lies in is worked out at delivery, from the mappings as they were.
    out.text("maps\n");
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buffer[4096];
        for (ssize_t count; (count = read(maps, buffer, sizeof buffer)) != 0;) {
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) break;
            out.text(buffer, static_cast<std::size_t>(count));
        }
        close(maps);
    }
    fsync(descriptor);
    close(descriptor);
    renameat(recordFolder, staging.characters, recordFolder, final.characters);
}

void recordFatalSignal(int signal, siginfo_t* info, void*) {
    const int interruptedError = errno;
    if (!isRecordingCrash.exchange(true) && recordFolder >= 0) writeCrashRecord(signal, info ? info->si_code : 0);
    errno = interruptedError;
    // The handler was reset to the default action, and the signal stays blocked until we return: then it kills.
    raise(signal);
}

/// Up to the first line break.
std::string_view oneLineName(std::string_view name) {
    return name.substr(0, name.find('\n'));
}

void sampleMainThreadStack(int) {
    const int interruptedError = errno;
    sampledFrameCount.store(backtrace(sampledFrames, kMaxFrames), std::memory_order_release);
    errno = interruptedError;
}

/// The signal that asks the main thread for its stack; one of the real-time signals, which nothing else here uses.
int stackSampleSignal() {
    return SIGRTMIN + 1;
}

[[noreturn]] void noteUncaughtException() {
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        const std::string_view name = oneLineName(status == 0 && demangled ? demangled : type->name());
        std::copy_n(name.data(), std::min(name.size(), sizeof uncaughtExceptionClass - 1), uncaughtExceptionClass);
        std::free(demangled);
    }
    std::abort();
}

void installFatalSignalHandler() {
    static bool isInstalled = false;
    if (std::exchange(isInstalled, true)) return;
    // The first call loads the unwinder, which must not happen inside the handler.
    void* warmUp[1];
    (void)backtrace(warmUp, 1);
    // A stack overflow leaves no room on the thread's own stack.
    stack_t stack{.ss_sp = alternateStack, .ss_flags = 0, .ss_size = sizeof alternateStack};
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = recordFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) sigaction(signal, &action, nullptr);
    std::set_terminate(noteUncaughtException);

    struct sigaction sample {};
    sample.sa_handler = sampleMainThreadStack;
    sample.sa_flags = SA_RESTART | SA_ONSTACK;
    sigemptyset(&sample.sa_mask);
    sigaction(stackSampleSignal(), &sample, nullptr);
}

}  // namespace

void arm(int folderDescriptor, std::string_view header) {
    const std::size_t length = std::min(header.size(), sizeof recordHeader);
    std::copy_n(header.data(), length, recordHeader);
    recordHeaderLength = length;
    recordFolder = folderDescriptor;
    mainThread = pthread_self();
    installFatalSignalHandler();
}

std::string_view header() {
    return {recordHeader, recordHeaderLength};
}

std::string sampleMainThread() {
    sampledFrameCount = -1;
    if (pthread_kill(mainThread, stackSampleSignal()) != 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + kSampleTimeout;
    int count = -1;
    while ((count = sampledFrameCount.load(std::memory_order_acquire)) < 0) {
        if (std::chrono::steady_clock::now() > deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string sample = "frames\n";
    for (int index = 2; index < count; ++index) {  // below this handler and the signal's return
        std::array<char, 24> digits{};
        const auto end =
            std::to_chars(digits.begin(), digits.end(), reinterpret_cast<std::uintptr_t>(sampledFrames[index]), 16).ptr;
        sample += text::concat("0x", std::string_view(digits.data(), end), "\n");
    }
    return sample + "maps\n" + readRegularFile("/proc/self/maps").value_or("");
}

}  // namespace quellio::FatalSignalRecorder
