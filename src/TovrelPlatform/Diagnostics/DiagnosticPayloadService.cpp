#include "TovrelPlatform/Diagnostics/DiagnosticPayloadService.h"

#include <cxxabi.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <nlohmann/json.hpp>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QTimer>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelPlatform/Diagnostics/SystemVersion.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr Logger kLog("diagnostics");

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kMaxFrames = 64;
constexpr std::size_t kMaxRecordBytes = 4 * 1024 * 1024;
constexpr std::string_view kRecordSuffix = ".record";
constexpr std::string_view kRecordMagic = "quellio-record 1";
constexpr std::string_view kOwnBinary = "Quellio";
constexpr double kHeartbeatSeconds = 0.25;
constexpr auto kWatchdogTick = std::chrono::milliseconds(250);
/// A watchdog that wakes this late was itself stopped, with the whole process or the machine.
constexpr double kSuspendedGapSeconds = 2;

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
    final << "crash-" << seconds << "-" << process << kRecordSuffix;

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

/// The blocked main thread's frames, one address a line as in a crash record, with the mappings they lie in.
std::string sampleOfMainThread() {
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

/// The first 16 bytes of our executable's build identifier, in the form of a UUID.
std::optional<std::string> executableBuildUUID() {
    std::optional<Uuid> found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* result) {
            for (int index = 0; index < info->dlpi_phnum; ++index) {
                const ElfW(Phdr)& header = info->dlpi_phdr[index];
                if (header.p_type != PT_NOTE) continue;
                const auto* note = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
                for (std::size_t offset = 0; offset + sizeof(ElfW(Nhdr)) <= header.p_memsz;) {
                    const auto* entry = reinterpret_cast<const ElfW(Nhdr)*>(note + offset);
                    const std::size_t nameSize = (entry->n_namesz + 3) & ~3U;
                    const std::size_t descriptionSize = (entry->n_descsz + 3) & ~3U;
                    const auto* description =
                        reinterpret_cast<const std::uint8_t*>(note + offset + sizeof(*entry) + nameSize);
                    if (entry->n_type == NT_GNU_BUILD_ID && entry->n_descsz >= 16) {
                        auto& uuid = *static_cast<std::optional<Uuid>*>(result);
                        uuid.emplace();
                        std::copy_n(description, 16, uuid->bytes.begin());
                        return 1;
                    }
                    offset += sizeof(*entry) + nameSize + descriptionSize;
                }
            }
            return 1;  // the main program comes first
        },
        &found);
    if (!found) return std::nullopt;
    return found->string();
}

std::string oneLine(std::string_view text) {
    std::string line(text);
    std::ranges::replace(line, '\n', ' ');
    return line;
}

std::string headerFor(const DiagnosticPayloadService::Identity& identity) {
    std::error_code ignored;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ignored);
    std::string header = text::concat(kRecordMagic, "\nversion ", oneLine(identity.appVersion), "\nbuild ",
                                      oneLine(identity.appBuild), "\nos ", oneLine(identity.osVersion), "\narch ",
                                      kBuildArchitecture, "\nexecutable ", oneLine(executable.string()), "\n");
    if (const auto uuid = executableBuildUUID()) header += text::concat("uuid ", *uuid, "\n");
    return header;
}

// Reading records back

struct Mapping {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t fileOffset = 0;
    std::string path;
};

std::optional<std::uint64_t> hexNumber(std::string_view text) {
    if (text.starts_with("0x")) text.remove_prefix(2);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

/// "7f0c1a000000-7f0c1a022000 r--p 00000000 08:01 1234   /usr/lib/x86_64-linux-gnu/libc.so.6"
std::optional<Mapping> mappingOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (fields.size() < 5 && at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() < 5) return std::nullopt;
    const std::size_t dash = fields[0].find('-');
    const auto begin = hexNumber(fields[0].substr(0, dash));
    const auto end = dash == std::string_view::npos ? std::nullopt : hexNumber(fields[0].substr(dash + 1));
    const auto offset = hexNumber(fields[2]);
    if (!begin || !end || !offset) return std::nullopt;
    std::string_view path = at < line.size() ? text::trimmed(line.substr(at)) : std::string_view();
    if (path.ends_with(" (deleted)")) path.remove_suffix(std::string_view(" (deleted)").size());
    return Mapping{*begin, *end, *offset, std::string(path)};
}

/// The name that a library is linked by: "libQt6Core.so.6" for the file "libQt6Core.so.6.4.2".
std::string libraryName(std::string file) {
    const std::size_t suffix = file.find(".so.");
    if (suffix == std::string::npos) return file;
    const std::size_t minor = file.find('.', suffix + 4);
    if (minor != std::string::npos) file.erase(minor);
    return file;
}

Json frameJson(std::uint64_t address, const std::vector<Mapping>& mappings, const std::string& executable,
               const std::optional<std::string>& uuid) {
    Json frame = {{"address", address}};
    const auto mapping = std::ranges::find_if(
        mappings, [&](const Mapping& candidate) { return address >= candidate.begin && address < candidate.end; });
    if (mapping == mappings.end()) return frame;
    frame["offsetIntoBinaryTextSegment"] = address - mapping->begin + mapping->fileOffset;
    if (!executable.empty() && mapping->path == executable) {
        frame["binaryName"] = kOwnBinary;
        if (uuid) frame["binaryUUID"] = *uuid;
    } else if (mapping->path.starts_with('/')) {
        frame["binaryName"] = libraryName(fs::path(mapping->path).filename().string());
    } else if (mapping->path == "[vdso]") {
        frame["binaryName"] = "linux-vdso.so.1";
    }
    return frame;
}

}  // namespace

std::optional<Bytes> DiagnosticPayloadService::payloadOfRecord(std::string_view record) {
    const std::vector<std::string_view> lines = text::split(record, '\n');
    if (lines.empty() || lines.front() != kRecordMagic) return std::nullopt;
    std::map<std::string, std::string, std::less<>> fields;
    std::vector<std::uint64_t> addresses;
    std::vector<Mapping> mappings;
    enum class Section { fields, frames, maps } section = Section::fields;
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line == "frames" || line == "maps") {
            section = line == "frames" ? Section::frames : Section::maps;
        } else if (section == Section::fields) {
            const std::size_t space = line.find(' ');
            if (space != std::string_view::npos) fields[std::string(line.substr(0, space))] = line.substr(space + 1);
        } else if (section == Section::frames) {
            if (const auto address = hexNumber(line)) addresses.push_back(*address);
        } else if (auto mapping = mappingOf(line)) {
            mappings.push_back(*std::move(mapping));
        }
    }
    const auto field = [&](std::string_view key) -> std::string {
        const auto found = fields.find(key);
        return found == fields.end() ? "" : found->second;
    };
    const auto integerField = [&](std::string_view key) -> std::optional<std::int64_t> {
        const std::string value = field(key);
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (value.empty() || error != std::errc() || end != value.data() + value.size()) return std::nullopt;
        return number;
    };

    Json metadata = {{"appVersion", field("version")},
                     {"appBuildVersion", field("build")},
                     {"osVersion", field("os")},
                     {"platformArchitecture", field("arch")}};
    // The stack of the crashed or the blocked thread: innermost first, each caller nested in the frame it called.
    Json stacks = Json::array();
    Json caller;
    const std::optional<std::string> uuid = fields.contains("uuid") ? std::optional(field("uuid")) : std::nullopt;
    for (auto address = addresses.rbegin(); address != addresses.rend(); ++address) {
        Json frame = frameJson(*address, mappings, field("executable"), uuid);
        if (!caller.is_null()) frame["subFrames"] = Json::array({std::move(caller)});
        caller = std::move(frame);
    }
    if (!caller.is_null()) {
        stacks.push_back({{"threadAttributed", true}, {"callStackRootFrames", Json::array({std::move(caller)})}});
    }
    const bool isCrash = field("kind") == "crash";
    if (isCrash) {
        if (const auto signal = integerField("signal")) metadata["signal"] = *signal;
        if (const auto code = integerField("code")) metadata["exceptionCode"] = *code;
        if (fields.contains("exception")) metadata["exceptionReason"] = {{"className", field("exception")}};
    } else if (field("kind") == "hang") {
        metadata["hangDuration"] = text::concat(field("duration"), " ms");
    } else {
        return std::nullopt;
    }

    Json payload = Json::object();
    const std::string time = field("time");
    double seconds = 0;
    if (std::from_chars(time.data(), time.data() + time.size(), seconds).ec == std::errc()) {
        payload["timeStampBegin"] = payload["timeStampEnd"] = Date{seconds}.iso8601WithMilliseconds();
    }
    payload[isCrash ? "crashDiagnostics" : "hangDiagnostics"] = Json::array(
        {{{"diagnosticMetaData", std::move(metadata)}, {"callStackTree", {{"callStacks", std::move(stacks)}}}}});
    try {
        return writeJson(payload);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

struct DiagnosticPayloadService::State {
    Identity identity;
    double hangThreshold = 2;

    std::mutex deliveryMutex;  // guards the subscriber and the folder's descriptor
    Subscriber subscriber;
    FileDescriptor folder;

    /// 0 until the main loop has run once.
    std::atomic<double> lastHeartbeat{0};
    std::unique_ptr<QTimer> heartbeat;
    std::thread watchdog;
    std::mutex watchdogMutex;
    std::condition_variable watchdogWake;
    bool isStopping = false;
    unsigned hangCount = 0;

    /// Reads, removes and hands over the records of these names.
    void deliver(const std::vector<std::string>& names) {
        std::vector<Bytes> payloads;
        for (const std::string& name : names) {
            const std::optional<Bytes> record = readRegularFile(folder.get(), name, kMaxRecordBytes);
            ::unlinkat(folder.get(), name.c_str(), 0);
            if (!record) continue;
            if (auto payload = payloadOfRecord(*record)) payloads.push_back(*std::move(payload));
        }
        if (!payloads.empty() && subscriber) subscriber(payloads);
    }

    void deliverPending() {
        const std::lock_guard lock(deliveryMutex);
        std::vector<std::string> names;
        for (const ListedFile& file : listRegularFiles(folder.get(), ".").value_or(std::vector<ListedFile>{})) {
            if (file.name.ends_with(kRecordSuffix)) names.push_back(file.name);
        }
        std::ranges::sort(names);
        deliver(names);
    }

    void writeHangRecord(const std::string& name, double begin, double seconds, std::string_view stack) {
        const std::string record =
            text::concat(std::string_view(recordHeader, recordHeaderLength), "kind hang\ntime ", std::to_string(begin),
                         "\nduration ", static_cast<long long>(seconds * 1000), "\n", stack);
        const std::string staging = "." + name + ".tmp";
        const std::lock_guard lock(deliveryMutex);
        ::unlinkat(folder.get(), staging.c_str(), 0);
        if (createPrivateFile(folder.get(), staging, record) ||
            ::renameat(folder.get(), staging.c_str(), folder.get(), name.c_str()) != 0) {
            kLog.error("Failed to record a blocked main loop");
        }
    }

    void watch() {
        struct Hang {
            double heartbeatBefore;
            double since;
            std::string name;
            std::string stack;
        };
        std::optional<Hang> hang;
        double previousTick = monotonicSeconds();
        double forgivenAt = previousTick;
        std::unique_lock lock(watchdogMutex);
        while (!watchdogWake.wait_for(lock, kWatchdogTick, [this] { return isStopping; })) {
            const double now = monotonicSeconds();
            if (now - previousTick > kSuspendedGapSeconds) forgivenAt = now;
            previousTick = now;
            const double heartbeat = lastHeartbeat.load();
            if (hang && heartbeat > hang->heartbeatBefore) {
                writeHangRecord(hang->name, Date::now().secondsSince1970 - (now - hang->since),
                                heartbeat - hang->heartbeatBefore, hang->stack);
                const std::lock_guard delivery(deliveryMutex);
                deliver({hang->name});
                hang.reset();
            } else if (!hang && heartbeat > 0 && now - std::max(heartbeat, forgivenAt) >= hangThreshold) {
                const double since = std::max(heartbeat, forgivenAt);
                hang = Hang{heartbeat, since,
                            text::concat("hang-", static_cast<long long>(Date::now().secondsSince1970), "-", getpid(),
                                         "-", ++hangCount, kRecordSuffix),
                            sampleOfMainThread()};
                // Written now, so that a program that never recovers is still reported at the next launch.
                writeHangRecord(hang->name, Date::now().secondsSince1970 - (now - since), now - since, hang->stack);
            }
        }
    }
};

DiagnosticPayloadService& DiagnosticPayloadService::shared() {
    // Never destroyed: the signal handler and the watchdog may outlive every other object.
    static DiagnosticPayloadService* const service = new DiagnosticPayloadService;
    return *service;
}

DiagnosticPayloadService::DiagnosticPayloadService() : state_(new State) {}

DiagnosticPayloadService::~DiagnosticPayloadService() {
    unsubscribe();
    delete state_;
}

void DiagnosticPayloadService::setIdentity(Identity identity) {
    state_->identity = std::move(identity);
}

void DiagnosticPayloadService::setHangThreshold(double seconds) {
    state_->hangThreshold = seconds;
}

void DiagnosticPayloadService::subscribe(const fs::path& folderPath, Subscriber subscriber) {
    unsubscribe();
    if (mkdir(folderPath.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        return kLog.error(withSystemError("Cannot create the folder of crash records"));
    }
    FileDescriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder || fstat(folder.get(), &status) != 0 || status.st_uid != geteuid() ||
        fchmod(folder.get(), kPrivateFolderMode) != 0) {
        return kLog.error(withSystemError("Cannot open the folder of crash records"));
    }

    const std::string header = headerFor(state_->identity);
    {
        const std::lock_guard lock(state_->deliveryMutex);
        state_->subscriber = std::move(subscriber);
        const std::size_t length = std::min(header.size(), sizeof recordHeader);
        std::copy_n(header.data(), length, recordHeader);
        recordHeaderLength = length;
        recordFolder = folder.get();
        state_->folder = std::move(folder);
    }
    mainThread = pthread_self();
    installFatalSignalHandler();
    state_->deliverPending();

    if (!QCoreApplication::instance()) return;
    // Watched from the first beat on: the rest of the launch, before the loop runs, is no hang.
    state_->lastHeartbeat = 0;
    state_->heartbeat = std::make_unique<QTimer>();
    QObject::connect(state_->heartbeat.get(), &QTimer::timeout,
                     [state = state_] { state->lastHeartbeat = monotonicSeconds(); });
    state_->heartbeat->start(static_cast<int>(kHeartbeatSeconds * 1000));
    state_->isStopping = false;
    state_->watchdog = std::thread([state = state_] { state->watch(); });
}

bool DiagnosticPayloadService::isWatchingMainLoop() const {
    return state_->watchdog.joinable() && state_->lastHeartbeat > 0;
}

void DiagnosticPayloadService::unsubscribe() {
    if (state_->watchdog.joinable()) {
        {
            const std::lock_guard lock(state_->watchdogMutex);
            state_->isStopping = true;
        }
        state_->watchdogWake.notify_all();
        state_->watchdog.join();
    }
    state_->heartbeat.reset();
    const std::lock_guard lock(state_->deliveryMutex);
    state_->subscriber = nullptr;
}

}  // namespace quellio
