#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace quellio {

/// What a second launch asks of the running program: to open these files, or with none to show itself.
struct LaunchRequest {
    std::vector<std::filesystem::path> files;

    bool operator==(const LaunchRequest&) const = default;
};

/// Receives the requests of later launches on the same store, over a socket that only this user can reach. Main thread
/// only.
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
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace quellio
