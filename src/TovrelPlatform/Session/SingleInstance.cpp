#include "TovrelPlatform/Session/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr Logger kLog("startup");
constexpr int kAnswerTimeoutMs = 5000;
constexpr qint64 kMaxRequestBytes = 1024 * 1024;
constexpr char kAcknowledgement[] = "\n";

/// Named by a short digest, since a socket's path may be only about a hundred bytes long.
QString socketPath(const fs::path& storeFolder) {
    constexpr std::size_t kDigestDigits = 12;
    std::error_code error;
    const fs::path store = fs::weakly_canonical(fs::absolute(storeFolder, error) / "store", error);
    const std::string name = "quellio-" + sha256Hex(store.native()).substr(0, kDigestDigits);
    return toQt((userFolders::temporary() / name).native());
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

/// Nothing while the message is incomplete.
std::optional<LaunchRequest> decoded(const QByteArray& message) {
    LaunchRequest request;
    const QByteArrayList parts = message.split('\0');
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        if (parts[index].isEmpty()) return request;
        request.files.emplace_back(parts[index].toStdString());
    }
    return std::nullopt;
}

}  // namespace

bool SingleInstance::forward(const fs::path& storeFolder, const LaunchRequest& request) {
    QLocalSocket socket;
    socket.connectToServer(socketPath(storeFolder));
    if (!socket.waitForConnected(kAnswerTimeoutMs)) return false;
    socket.write(encoded(request));
    return socket.waitForReadyRead(kAnswerTimeoutMs);
}

SingleInstance::SingleInstance(const fs::path& storeFolder, std::function<void(const LaunchRequest&)> onRequest)
    : onRequest_(std::move(onRequest)), server_(std::make_unique<QLocalServer>()) {
    QObject::connect(server_.get(), &QLocalServer::newConnection, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            socket->setReadBufferSize(kMaxRequestBytes);
            QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] { readRequest(*socket); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    const QString path = socketPath(storeFolder);
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) kLog.error("Cannot listen for later launches: ", fromQt(server_->errorString()));
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::readRequest(QLocalSocket& socket) {
    const std::optional<LaunchRequest> request = decoded(socket.peek(socket.bytesAvailable()));
    if (!request) return;
    socket.readAll();
    socket.write(kAcknowledgement);
    socket.flush();
    // Outside the socket's own signal, since the request may run an event loop in which the socket is deleted.
    QMetaObject::invokeMethod(
        server_.get(), [this, request] { onRequest_(*request); }, Qt::QueuedConnection);
}

}  // namespace quellio
