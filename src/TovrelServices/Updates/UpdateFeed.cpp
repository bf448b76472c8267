/*
 * Downloads the appcast with a time and size limit and turns the outcome into one of three
 * results: up to date, a newer release, or a failure with its reason. Network errors and malformed
 * feeds both end as failures instead of exceptions.
 */
#include "TovrelServices/Updates/UpdateFeed.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "TovrelCore/Install/MoveToApplications.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

constexpr int kTimeoutMilliseconds = 30'000;
constexpr qint64 kMaxFeedBytes = 2 << 20;

// Plain http passes for a numeric loopback host but not for the name localhost, because
// QHostAddress parses literals and looks no names up.
bool isSafeFromTampering(const QUrl& address) {
    return address.scheme() == "https" || (address.scheme() == "http" && QHostAddress(address.host()).isLoopback());
}

UpdateCheckResult resultOf(QNetworkReply& reply, const std::string& currentBuild) {
    // The size limit in check() ends a download with abort(), which reports this error.
    if (reply.error() == QNetworkReply::OperationCanceledError) {
        return UpdateCheckFailure{"The update feed is too slow or too large."};
    }
    if (reply.error() != QNetworkReply::NoError) return UpdateCheckFailure{fromQt(reply.errorString())};
    try {
        const auto newest = Appcast::newestItem(reply.readAll());
        // An equal build counts as up to date, and so does a feed without items.
        if (!newest || MoveToApplications::isAtLeast(currentBuild, newest->version)) return UpToDate{};
        return *newest;
    } catch (const std::runtime_error& error) {
        return UpdateCheckFailure{error.what()};
    }
}

}  // namespace

UpdateFeed::UpdateFeed(QUrl address, std::string currentBuild)
    : address_(std::move(address)),
      currentBuild_(std::move(currentBuild)),
      network_(std::make_unique<QNetworkAccessManager>()) {}

// Defined here because unique_ptr needs the full type of QNetworkAccessManager to delete it, and
// the header only declares it.
UpdateFeed::~UpdateFeed() = default;

void UpdateFeed::check(Completion completion) {
    if (!isSafeFromTampering(address_)) {
        // Deferred so that the caller hears back from the event loop on this path too. With the
        // manager as context, the call is dropped if the feed is destroyed first.
        QTimer::singleShot(0, network_.get(),
                           [completion] { completion(UpdateCheckFailure{"The update feed has no https address."}); });
        return;
    }
    QNetworkRequest request(address_);
    request.setTransferTimeout(kTimeoutMilliseconds);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = network_->get(request);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        // Nothing is read before `finished`, so bytesAvailable() counts the whole body received so
        // far.
        if (reply->bytesAvailable() > kMaxFeedBytes) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, network_.get(), [reply, completion, build = currentBuild_] {
        reply->deleteLater();
        completion(resultOf(*reply, build));
    });
}

}  // namespace quellio
