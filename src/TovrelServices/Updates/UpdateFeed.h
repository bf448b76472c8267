#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <QUrl>

#include "TovrelServices/Updates/Appcast.h"

class QNetworkAccessManager;

namespace quellio {

struct UpToDate {};

struct UpdateCheckFailure {
    std::string reason;
};

using UpdateCheckResult = std::variant<UpToDate, AppcastItem, UpdateCheckFailure>;

/// Asks the appcast whether there is a newer build. It fetches nothing else, and only over HTTPS, unless the feed is on
/// this machine. Main thread only.
class UpdateFeed {
public:
    using Completion = std::function<void(const UpdateCheckResult&)>;

    UpdateFeed(QUrl address, std::string currentBuild);
    ~UpdateFeed();

    /// Calls back once, from the event loop, unless the feed is destroyed first.
    void check(Completion completion);

private:
    QUrl address_;
    std::string currentBuild_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace quellio
