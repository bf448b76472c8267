#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

/// A real HTTP server on 127.0.0.1, for one test. It answers every request with 200 and a cookie, keeps what it was
/// sent, takes at most 1 MiB on a connection and stops by itself after two minutes. Runs on the event loop.
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        /// By lower-case name.
        std::map<std::string, std::string> headers;
        Bytes body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// "http://127.0.0.1:PORT" followed by the path.
    std::string url(std::string_view path) const;
    const std::vector<Request>& requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quellio
