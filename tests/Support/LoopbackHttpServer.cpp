/*
 * Serves HTTP on the loopback address and records each complete request it receives. Bytes gather
 * in one buffer per connection until takeRequest() can cut a whole request off the front; the
 * request is then stored and answered with the same small JSON reply. All of this happens in Qt's
 * signals, so the thread's event loop must run for requests to arrive.
 */
#include "Support/LoopbackHttpServer.h"

#include <stdexcept>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

constexpr qsizetype kMaxConnectionBytes = 1024 * 1024;
constexpr int kLifetimeMilliseconds = 120'000;

/// One complete request at the front of `buffer`, which it then leaves; nothing while more is to come.
std::optional<LoopbackHttpServer::Request> takeRequest(QByteArray& buffer) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return std::nullopt;
    // Splitting at the line feed leaves a carriage return on the lines, which trimmed() takes off
    // below.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    LoopbackHttpServer::Request request{.method = requestLine.value(0).toStdString(),
                                        .path = requestLine.value(1).toStdString()};
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines[index].indexOf(':');
        if (colon < 0) continue;
        request.headers[text::lowercased(lines[index].left(colon).trimmed().toStdString())] =
            lines[index].mid(colon + 1).trimmed().toStdString();
    }
    const qsizetype length =
        std::stoll(request.headers.contains("content-length") ? request.headers["content-length"] : "0");
    // The 4 is the blank line's "\r\n\r\n". With headerEnd 50 and length 10, 64 bytes are needed;
    // until then the buffer stays untouched and is parsed afresh when more arrives.
    if (buffer.size() < headerEnd + 4 + length) return std::nullopt;
    request.body = buffer.mid(headerEnd + 4, length).toStdString();
    buffer.remove(0, headerEnd + 4 + length);
    return request;
}

}  // namespace

// Lives on the heap, so that the address held by the callbacks stays valid if the server object
// moves.
struct LoopbackHttpServer::State {
    QTcpServer server;
    QTimer lifetime;
    std::vector<Request> requests;
};

LoopbackHttpServer::LoopbackHttpServer() : state_(std::make_unique<State>()) {
    // No port is named, so the system picks a free one, which url() reads back.
    if (!state_->server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("Cannot listen on the loopback address");
    QObject::connect(&state_->server, &QTcpServer::newConnection, [state = state_.get()] {
        // One signal may stand for several waiting connections.
        while (QTcpSocket* socket = state->server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [state, socket, buffer] {
                buffer->append(socket->readAll());
                // The limit is on bytes not yet taken as requests, as takeRequest() removes what
                // it returns.
                if (buffer->size() > kMaxConnectionBytes) return socket->abort();
                // One read may bring several requests, and each gets its own reply, in order.
                while (std::optional<Request> request = takeRequest(*buffer)) {
                    state->requests.push_back(*std::move(request));
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                        "Set-Cookie: visitor=seen; Path=/\r\n\r\n{}");
                }
            });
        }
    });
    state_->lifetime.setSingleShot(true);
    // Closing only stops new connections; those already open are still answered.
    QObject::connect(&state_->lifetime, &QTimer::timeout, [state = state_.get()] { state->server.close(); });
    state_->lifetime.start(kLifetimeMilliseconds);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

std::string LoopbackHttpServer::url(std::string_view path) const {
    return text::concat("http://127.0.0.1:", static_cast<int>(state_->server.serverPort()), path);
}

const std::vector<LoopbackHttpServer::Request>& LoopbackHttpServer::requests() const {
    return state_->requests;
}

}  // namespace quellio
