/*
 * Counts launches, active days, feature uses, permission grants and crashes, and posts each as one
 * event under a random installation identifier. The public methods decide from records in the
 * defaults whether an event is due, then emit builds its body and queues it on the event loop,
 * where startSend hands it to the sender. The map inFlight_ follows a send from queueing to its
 * end, which is how setOn can stop it. Switching off also erases the records, so switching on
 * again starts with a new identifier.
 */
#include "TovrelServices/Diagnostics/UsageStatistics.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTimer>

#include "TovrelCore/Base/Calendar.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Usage/UsageStatisticsPolicy.h"
#include "TovrelPlatform/Diagnostics/SystemVersion.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

constexpr std::size_t kMaxTestTagCharacters = 40;
// Limits the time without any transfer, whereas the next constant limits the exchange as a whole.
// An answer that trickles in a byte every five seconds never meets this limit but is ended by the
// other after 20 seconds.
constexpr int kSilenceTimeoutMilliseconds = 10'000;
constexpr int kExchangeTimeoutMilliseconds = 20'000;

/// Keeps no cookie and offers none.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

/// One for every send, made on first use; it keeps nothing on disk and has no cache.
QNetworkAccessManager& network() {
    // The application object becomes the owner, so it must exist before the first send.
    static QNetworkAccessManager* const manager = [] {
        auto* made = new QNetworkAccessManager(QCoreApplication::instance());
        made->setCookieJar(new NoCookies(made));
        return made;
    }();
    return *manager;
}

}  // namespace

UsageStatistics::UsageStatistics(Dependencies dependencies)
    : isOn_(dependencies.isOn),
      isFreshInstall_(dependencies.isFreshInstall),
      defaults_(dependencies.defaults),
      now_(std::move(dependencies.now)),
      context_(std::move(dependencies.context)),
      send_(std::move(dependencies.send)) {
    // Starting switched off clears whatever an earlier run has stored, just as switching off does.
    if (!isOn_) forgetRecords();
}

// Cancels nothing. Once alive_ is gone, callbacks still waiting see their weak pointer expire and
// leave the members alone.
UsageStatistics::~UsageStatistics() = default;

void UsageStatistics::launch(bool accessibilityTrusted) {
    if (!isOn_) return;
    // ensureInstallID stands first so that it runs for old installations too. A first launch is
    // reported only if it made a new identifier and the installation is fresh.
    if (ensureInstallID(accessibilityTrusted) && isFreshInstall_) emit({UsageEvent::FirstLaunch{}});
    noteActive();
    // A fresh installation that already has the permission reports it here, because
    // ensureInstallID has just stored false. An older one without an identifier had true stored,
    // so it stays silent.
    if (accessibilityTrusted && !defaults_.boolean(kPermissionReportedKey)) {
        defaults_.setBoolean(kPermissionReportedKey, true);
        emit({UsageEvent::PermissionGranted{}});
    }
}

void UsageStatistics::setOn(bool isOn, bool accessibilityTrusted) {
    // Setting the same state again neither erases records nor makes an identifier.
    if (isOn == isOn_) return;
    isOn_ = isOn;
    if (!isOn) {
        // Sends that have not started yet find themselves gone from the list and never start.
        for (auto& [id, cancel] : std::exchange(inFlight_, {})) {
            // An empty function marks a send that is queued but not started. The list was emptied
            // before this loop, so a sender that reports its end while being cancelled cannot
            // change the map being walked.
            if (cancel) cancel();
        }
        forgetRecords();
        return;
    }
    (void)ensureInstallID(accessibilityTrusted);  // turning on is never a first launch
    noteActive();
}

void UsageStatistics::noteActive() {
    if (!isOn_) return;
    const std::string day = today();
    // A missing record compares unequal to any day, so the first call after switching on also
    // counts. Later calls on the same day stop here.
    if (defaults_.string(kActiveDayKey) == day) return;
    defaults_.setString(kActiveDayKey, day);
    emit({UsageEvent::DailyActive{}});
}

void UsageStatistics::featureUsed(UsageFeature feature) {
    if (!isOn_) return;
    const std::string day = today();
    std::vector<std::string> features;
    // The stored list counts only for the day stored beside it. On a new day the list starts empty
    // and replaces yesterday's below.
    if (defaults_.string(kFeatureDayKey) == day) features = defaults_.stringList(kFeaturesTodayKey).value_or(features);
    const std::string name(rawValue(feature));
    // A feature is reported once a day: using it three times on one day gives one event, and using
    // it again the next day gives a second.
    if (std::ranges::find(features, name) != features.end()) return;
    features.push_back(name);
    defaults_.setString(kFeatureDayKey, day);
    defaults_.setStringList(kFeaturesTodayKey, features);
    // Comes before the feature's own event, so the day is counted as active even if using a
    // feature is the first thing that happens on it.
    noteActive();
    emit({UsageEvent::FeatureUsed{feature}});
}

// Shares its flag with launch, so whichever notices the grant first reports it and the other stays
// silent until the records are erased.
void UsageStatistics::permissionGranted() {
    if (!isOn_ || defaults_.boolean(kPermissionReportedKey)) return;
    defaults_.setBoolean(kPermissionReportedKey, true);
    emit({UsageEvent::PermissionGranted{}});
}

// Keeps no record of what was reported, so each call while switched on yields an event, provided
// an identifier exists.
void UsageStatistics::crashed(std::optional<std::int64_t> signal, std::optional<std::int64_t> exceptionType,
                              std::optional<std::int64_t> exceptionCode) {
    emit({UsageEvent::Crashed{.signal = signal, .exceptionType = exceptionType, .exceptionCode = exceptionCode}});
}

std::optional<std::string> UsageStatistics::installID() const {
    return defaults_.string(kInstallIDKey);
}

// Runs the event loop because queued sends start there. It returns when the map is empty, so it
// relies on the sender calling its finished callback for every send; senderTo ends an exchange
// after 20 seconds at the latest.
void UsageStatistics::waitForSends() {
    while (!inFlight_.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Answers true only when it made a new identifier. A stored text that does not parse as a UUID is
// replaced like a missing one.
bool UsageStatistics::ensureInstallID(bool accessibilityTrusted) {
    if (const auto stored = installID(); stored && Uuid::parse(*stored)) return false;
    defaults_.setString(kInstallIDKey, text::lowercased(Uuid::random().string()));
    // An installation that had the permission before statistics were on never reports that old grant.
    defaults_.setBoolean(kPermissionReportedKey, accessibilityTrusted && !isFreshInstall_);
    return true;
}

void UsageStatistics::emit(UsageEvent event) {
    if (!isOn_) return;
    const std::optional<std::string> id = installID();
    // Without an identifier the event is dropped, not kept for later, so launch or setOn has to
    // run before other events can count.
    if (!id) return;
    // The context and the time are read now, so the body describes the moment of the event and not
    // that of the later send.
    std::optional<Bytes> body = UsageStatisticsPolicy::payload(event, *id, context_(), now_());
    if (!body) return;  // an empty body would still reach the service, as an event of nobody
    const Uuid sendID = Uuid::random();
    // Entered before the timer is set, since startSend takes a missing entry to mean that the send
    // was cancelled.
    inFlight_.emplace(sendID, nullptr);
    // Started from the event loop, so that switching off right after an event still stops it.
    // A send goes on when the client has gone, only without its bookkeeping.
    QTimer::singleShot(
        0, QCoreApplication::instance(),
        [this, alive = std::weak_ptr<bool>(alive_), send = send_, sendID, body = *std::move(body)]() mutable {
            // The object may be gone here, so this branch uses only what the lambda captured by
            // value.
            if (alive.expired()) return (void)send(std::move(body), [] {});
            startSend(sendID, std::move(body));
        });
}

// Replaces the entry's empty function with the sender's cancel function. The entry is looked up
// again after the call because the sender may have finished, and so erased it, within the call.
void UsageStatistics::startSend(Uuid sendID, Bytes body) {
    if (!inFlight_.contains(sendID)) return;  // cancelled before it started
    std::function<void()> cancel = send_(std::move(body), [this, sendID, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) inFlight_.erase(sendID);
    });
    // A sender that finished at once has already removed the entry.
    if (const auto entry = inFlight_.find(sendID); entry != inFlight_.end()) entry->second = std::move(cancel);
}

void UsageStatistics::forgetRecords() {
    // Lists each key this class stores. A new key has to be added here, or it would outlive
    // switching off.
    for (const char* key : {kInstallIDKey, kActiveDayKey, kFeatureDayKey, kFeaturesTodayKey, kPermissionReportedKey}) {
        defaults_.remove(key);
    }
}

std::string UsageStatistics::today() const {
    return UsageStatisticsPolicy::dayKey(now_(), Calendar::current());
}

UsageStatistics::Sender UsageStatistics::liveSender() {
    return senderTo(UsageStatisticsPolicy::captureURL());
}

UsageStatistics::Sender UsageStatistics::senderTo(std::optional<std::string> url) {
    // A sender calls finished when the exchange ends by itself, and the function it returns
    // cancels the exchange without that call.
    return [url = std::move(url)](Bytes body, std::function<void()> finished) -> std::function<void()> {
        // Nothing to send to, or nothing to send: an empty body would still be counted as an event of nobody.
        if (!url || body.empty()) {
            // Called before the sender returns, a case that startSend allows for.
            finished();
            return [] {};
        }
        QNetworkRequest request(QUrl(toQt(*url)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setTransferTimeout(kSilenceTimeoutMilliseconds);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        QNetworkReply* reply = network().post(request, QByteArray::fromStdString(body));
        // The reply is the timer's context, so the timer lapses if the reply is deleted first.
        // Aborting emits the finished signal, so a time-out is cleaned up like any other end.
        QTimer::singleShot(kExchangeTimeoutMilliseconds, reply, [reply] { reply->abort(); });
        // Shared by the finished handler and the cancel function, so that the callback runs at
        // most once.
        auto isDone = std::make_shared<bool>(false);
        // The answer is not read: a failure, a refusal or a time-out loses the event, quietly.
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, isDone, finished = std::move(finished)] {
            // Deleted later because the reply is still emitting the signal that runs this handler.
            reply->deleteLater();
            if (!std::exchange(*isDone, true)) finished();
        });
        // The flag is set before the abort, which emits finished at once and would otherwise run
        // the callback. QPointer turns null when the reply is deleted, so cancelling after the end
        // does nothing.
        return [reply = QPointer<QNetworkReply>(reply), isDone] {
            *isDone = true;
            if (reply) reply->abort();
        };
    };
}

// An empty variable counts as unset. A value of 50 characters is cut to its first 40.
std::optional<std::string> UsageStatistics::testTag(
    const std::map<std::string, std::string, std::less<>>& environment) {
    const auto found = environment.find("QUELLIO_PH_CHECK");
    if (found == environment.end() || found->second.empty()) return std::nullopt;
    return std::string(text::prefix(found->second, kMaxTestTagCharacters));
}

// Major 14 and minor 5 give "14.5"; anything finer is left out.
std::string UsageStatistics::osVersion(const SystemVersion& version) {
    return text::concat(version.major, ".", version.minor);
}

// Copies the environment as it is at the time of the call, in the map form that testTag takes.
std::map<std::string, std::string, std::less<>> UsageStatistics::processEnvironment() {
    std::map<std::string, std::string, std::less<>> variables;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) variables[fromQt(name)] = fromQt(environment.value(name));
    return variables;
}

}  // namespace quellio
