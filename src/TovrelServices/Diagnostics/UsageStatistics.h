#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Usage/UsageEvent.h"
#include "TovrelCore/Usage/UsageRecorder.h"

namespace quellio {

class UserDefaults;
struct SystemVersion;

/// Turns what happens in the application into usage events and sends each at once: the first launch, one
/// daily-active event a local day, each feature once a day, the accessibility permission once, every crash. Its
/// few records live in the user defaults; an event exists only while it is being sent, and nothing waits for a send
/// when the program quits. Never touches the clip store. Main thread only.
class UsageStatistics final : public UsageRecorder {
public:
    /// Starts sending one body and calls `finished` on the main thread when that is over, however it went. It answers
    /// a function that cancels the send; `finished` then never runs.
    using Sender = std::function<std::function<void()>(Bytes body, std::function<void()> finished)>;

    static constexpr const char* kInstallIDKey = "app.quellio.usageStatistics.installID";
    static constexpr const char* kActiveDayKey = "app.quellio.usageStatistics.activeDay";
    static constexpr const char* kFeatureDayKey = "app.quellio.usageStatistics.featureDay";
    static constexpr const char* kFeaturesTodayKey = "app.quellio.usageStatistics.featuresToday";
    static constexpr const char* kPermissionReportedKey = "app.quellio.usageStatistics.permissionReported";

    struct Dependencies {
        bool isOn = false;
        /// This start found no earlier settings.
        bool isFreshInstall = false;
        UserDefaults& defaults;
        std::function<Date()> now = Date::now;
        std::function<UsageContext()> context;
        Sender send;
    };

    /// Created off, it forgets every record at once.
    explicit UsageStatistics(Dependencies dependencies);
    ~UsageStatistics() override;

    bool isOn() const { return isOn_; }

    void launch(bool accessibilityTrusted);
    void setOn(bool isOn, bool accessibilityTrusted) override;
    void noteActive();
    void featureUsed(UsageFeature feature) override;
    void permissionGranted() override;
    void crashed(std::optional<std::int64_t> signal, std::optional<std::int64_t> exceptionType,
                 std::optional<std::int64_t> exceptionCode);

    std::optional<std::string> installID() const;
    std::size_t pendingCount() const { return inFlight_.size(); }
    /// Runs the event loop until no send is in flight.
    void waitForSends();

    /// Posts to the build's analytics service; without one configured, sends nothing.
    static Sender liveSender();
    /// Posts to this address: one request for each body, without cookies, caches or retries.
    static Sender senderTo(std::optional<std::string> url);
    /// "QUELLIO_PH_CHECK", cut to 40 characters, when it is set and not empty.
    static std::optional<std::string> testTag(const std::map<std::string, std::string, std::less<>>& environment);
    /// "12.5" for 12.5.1.
    static std::string osVersion(const SystemVersion& version);
    /// The process's environment, for `testTag`.
    static std::map<std::string, std::string, std::less<>> processEnvironment();

private:
    bool ensureInstallID(bool accessibilityTrusted);
    void emit(UsageEvent event);
    void startSend(Uuid sendID, Bytes body);
    void forgetRecords();
    std::string today() const;

    bool isOn_;
    bool isFreshInstall_;
    UserDefaults& defaults_;
    std::function<Date()> now_;
    std::function<UsageContext()> context_;
    Sender send_;
    /// The sends under way, each with the function that cancels it once it has started.
    std::map<Uuid, std::function<void()>> inFlight_;
    /// Sends that outlive the client skip their bookkeeping.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quellio
