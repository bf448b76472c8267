#include "TovrelPlatform/Session/SingleInstance.h"

#include <fcntl.h>

#include <variant>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Store/StorageLayout.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr Logger kLog("startup");
constexpr int kAnswerTimeoutMs = 5000;
/// A later launch sends its whole request at once, as soon as it is connected.
constexpr int kRequestTimeoutMs = 5000;
constexpr qint64 kMaxRequestBytes = 1024 * 1024;
constexpr char kAcknowledgement[] = "\n";

/// Open while the socket is used: its path goes through the folder's descriptor, since a socket's path may be only
/// about a hundred bytes long and the store's may be longer.
FileDescriptor openFolder(const fs::path& storeFolder) {
    return FileDescriptor(::open(storeFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

QString socketPath(const FileDescriptor& storeFolder) {
    return toQt("/proc/self/fd/" + std::to_string(storeFolder.get()) + "/" + StorageLayout::kLaunchSocketFilename);
}

/// Each path ends with a NUL, and so does the list.
QByteArray encoded(const LaunchRequest& request) {
    std::string message;
    std::error_code error;
    for (const fs::path& file : request.files) {
        if (!file.empty()) message += fs::absolute(file, error).native() + '\0';
    }
    return toByteArray(message + '\0');
}

struct Incomplete {};
struct Malformed {};

std::variant<LaunchRequest, Incomplete, Malformed> decoded(const QByteArray& message) {
    LaunchRequest request;
    const QByteArrayList parts = message.split('\0');
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        if (parts[index].isEmpty()) {
            // Nothing may follow the end.
            if (index + 2 != parts.size() || !parts.back().isEmpty()) return Malformed{};
            return request;
        }
        fs::path file = parts[index].toStdString();
        if (!file.is_absolute()) return Malformed{};
        request.files.push_back(std::move(file));
    }
    return Incomplete{};
}

}  // namespace

bool SingleInstance::forward(const fs::path& storeFolder, const LaunchRequest& request) {
    const FileDescriptor folder = openFolder(storeFolder);
    if (!folder) return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath(folder));
    if (!socket.waitForConnected(kAnswerTimeoutMs)) return false;
    socket.write(encoded(request));
    return socket.waitForReadyRead(kAnswerTimeoutMs);
}

SingleInstance::SingleInstance(const fs::path& storeFolder, std::function<void(const LaunchRequest&)> onRequest)
    : onRequest_(std::move(onRequest)),
      storeFolder_(openFolder(storeFolder)),
      server_(std::make_unique<QLocalServer>()) {
    QObject::connect(server_.get(), &QLocalServer::newConnection, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            socket->setReadBufferSize(kMaxRequestBytes);
            QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] { readRequest(*socket); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        }
    });
    if (!storeFolder_) {
        kLog.error("Cannot listen for later launches: ", systemErrorText());
        return;
    }
    const QString path = socketPath(storeFolder_);
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) kLog.error("Cannot listen for later launches: ", fromQt(server_->errorString()));
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::readRequest(QLocalSocket& socket) {
    const auto message = decoded(socket.peek(socket.bytesAvailable()));
    if (std::holds_alternative<Incomplete>(message) && socket.bytesAvailable() < kMaxRequestBytes) return;
    const auto* request = std::get_if<LaunchRequest>(&message);
    if (!request) {
        kLog.error("Closed a connection of a later launch that sent no request it could read");
        socket.abort();
        return;
    }
    QObject::disconnect(&socket, &QLocalSocket::readyRead, nullptr, nullptr);  // one request a connection
    socket.readAll();
    socket.write(kAcknowledgement);
    socket.disconnectFromServer();  // once the answer is written
    // Outside the socket's own signal, since the request may run an event loop in which the socket is deleted.
    QMetaObject::invokeMethod(
        server_.get(), [this, request = *request] { onRequest_(request); }, Qt::QueuedConnection);
}

}  // namespace quellio
