#include "TovrelPlatform/Diagnostics/DiagnosticPayloadService.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include <QCoreApplication>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelPlatform/Diagnostics/DiagnosticRecord.h"
#include "TovrelPlatform/Diagnostics/FatalSignalRecorder.h"
#include "TovrelPlatform/Diagnostics/MainLoopWatchdog.h"
#include "TovrelPlatform/Diagnostics/SystemVersion.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr Logger kLog("diagnostics");

constexpr std::size_t kMaxRecordBytes = 4 * 1024 * 1024;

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
    std::string header = text::concat(DiagnosticRecord::kMagic, "\nversion ", oneLine(identity.appVersion), "\nbuild ",
                                      oneLine(identity.appBuild), "\nos ", oneLine(identity.osVersion), "\narch ",
                                      kBuildArchitecture, "\nexecutable ", oneLine(executable.string()), "\n");
    if (const auto uuid = executableBuildUUID()) header += text::concat("uuid ", *uuid, "\n");
    return header;
}

}  // namespace

struct DiagnosticPayloadService::State {
    Identity identity;
    double hangThreshold = 2;

    std::mutex deliveryMutex;  // guards the subscriber and the folder's descriptor
    Subscriber subscriber;
    FileDescriptor folder;

    std::unique_ptr<MainLoopWatchdog> watchdog;
    // On the watchdog's thread only.
    std::string hangName;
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
            if (file.name.ends_with(DiagnosticRecord::kSuffix)) names.push_back(file.name);
        }
        std::ranges::sort(names);
        deliver(names);
    }

    void writeHangRecord(const std::string& name, double begin, double seconds, std::string_view stack) {
        const std::string record =
            text::concat(FatalSignalRecorder::header(), "kind hang\ntime ", std::to_string(begin), "\nduration ",
                         static_cast<long long>(seconds * 1000), "\n", stack);
        const std::string staging = "." + name + ".tmp";
        const std::lock_guard lock(deliveryMutex);
        ::unlinkat(folder.get(), staging.c_str(), 0);
        if (createPrivateFile(folder.get(), staging, record) ||
            ::renameat(folder.get(), staging.c_str(), folder.get(), name.c_str()) != 0) {
            kLog.error("Failed to record a blocked main loop");
        }
    }

    /// A hang is recorded as soon as it has lasted the threshold, so that a program that never recovers is still
    /// reported at the next launch; once it is over the record is rewritten with its whole length and delivered.
    void noteHang(const MainLoopWatchdog::Hang& hang) {
        if (!hang.isOver) {
            hangName = text::concat("hang-", static_cast<long long>(Date::now().secondsSince1970), "-", getpid(), "-",
                                    ++hangCount, DiagnosticRecord::kSuffix);
        }
        writeHangRecord(hangName, hang.beganAt, hang.seconds, hang.stack);
        if (!hang.isOver) return;
        const std::lock_guard delivery(deliveryMutex);
        deliver({hangName});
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
        FatalSignalRecorder::arm(folder.get(), header);
        state_->folder = std::move(folder);
    }
    state_->deliverPending();

    if (!QCoreApplication::instance()) return;
    state_->watchdog = std::make_unique<MainLoopWatchdog>(
        state_->hangThreshold, [state = state_](const MainLoopWatchdog::Hang& hang) { state->noteHang(hang); });
}

bool DiagnosticPayloadService::isWatchingMainLoop() const {
    return state_->watchdog && state_->watchdog->hasSeenMainLoop();
}

void DiagnosticPayloadService::unsubscribe() {
    state_->watchdog.reset();
    const std::lock_guard lock(state_->deliveryMutex);
    state_->subscriber = nullptr;
}

}  // namespace quellio
