#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

/// What the desktop does not offer: a service that hands the program the crash and hang reports of its own runs.
///
/// While subscribed, a fatal signal makes an async-signal-safe handler (`FatalSignalRecorder`) write a raw record of
/// the crashed thread's stack, and then the process dies by that signal; a watchdog thread (`MainLoopWatchdog`) notes a
/// main loop that stayed blocked, though not one that was suspended with the whole process or the machine. Each record
/// is delivered once, as a payload of the JSON shape that the report store's sanitiser reads: the records of earlier
/// runs when subscribing, a hang as soon as it is over. Records lie in a private folder of their own and hold paths,
/// which never leave this service: frames name only a file name, and our own executable as "Quellio".
///
/// `subscribe` and `unsubscribe` belong to the main thread; the subscriber is called on the main thread or the
/// watchdog's.
class DiagnosticPayloadService {
public:
    using Subscriber = std::function<void(const std::vector<Bytes>& payloads)>;

    /// Facts of this build and system that every record carries.
    struct Identity {
        std::string appVersion;
        std::string appBuild;
        std::string osVersion;
    };

    static DiagnosticPayloadService& shared();

    /// Before the first subscription.
    void setIdentity(Identity identity);
    /// How long the main loop must be blocked to count as a hang. Before subscribing.
    void setHangThreshold(double seconds);

    void subscribe(const std::filesystem::path& recordFolder, Subscriber subscriber);
    /// The signal handler stays: a crash from now on is delivered at the next launch.
    void unsubscribe();
    /// From the main loop's first turn after subscribing.
    bool isWatchingMainLoop() const;

    /// The payload of one raw record; nothing for a text that is no record.
    static std::optional<Bytes> payloadOfRecord(std::string_view record);

private:
    DiagnosticPayloadService();
    ~DiagnosticPayloadService();

    struct State;
    State* state_;
};

}  // namespace quellio
