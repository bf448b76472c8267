#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "TovrelCore/Base/FileDescriptor.h"

class QLocalServer;
class QLocalSocket;

namespace quellio {

/// What a second launch asks of the running program: to open these files, or with none to show itself.
struct LaunchRequest {
    std::vector<std::filesystem::path> files;

    bool operator==(const LaunchRequest&) const = default;
};

/// Receives the requests of later launches on the same store, over a socket beside the store's lock: every launch on
/// the store finds it there whatever its environment, and only this user can reach it in the private folder. A
/// connection that sends no complete request soon enough, or a larger or malformed one, is closed. Main thread only.
class SingleInstance {
public:
    /// Passes the request on, with its paths made absolute; false when nobody answers. Blocks for a few seconds at
    /// most.
    static bool forward(const std::filesystem::path& storeFolder, const LaunchRequest& request);

    /// Create it only while holding the store's lock: it replaces the socket that a crashed run has left behind.
    SingleInstance(const std::filesystem::path& storeFolder, std::function<void(const LaunchRequest&)> onRequest);
    ~SingleInstance();

private:
    void readRequest(QLocalSocket& socket);

    std::function<void(const LaunchRequest&)> onRequest_;
    FileDescriptor storeFolder_;  // the server's path goes through it, so it outlives the server
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace quellio
