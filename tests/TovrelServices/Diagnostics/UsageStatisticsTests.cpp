/*
 * Checks which usage events a client sends, how often, and what it remembers between launches. The
 * first fixture gives the client a settable clock, stored defaults and a recording sender, so a
 * second client over the same defaults stands for the next launch of the program. The second
 * fixture connects a client to the application's model and posts to a local HTTP server, to see
 * what really leaves the process. In both, sends start from the event loop, so a test has to drain
 * it or wait before it looks at results.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "Support/EventLoop.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/ModelFixture.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Diagnostics/SystemVersion.h"
#include "TovrelServices/Diagnostics/UsageStatistics.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Midmorning, so that an hour more stays on the same day and kOneDay more lands on the next.
const Date kMonday{1736157600};  // 2025-01-06T10:00:00Z
constexpr double kOneDay = 86'400;

/// The sender seam: keeps each body and the means to finish or cancel its send.
struct RecordedSends {
    // Runs parallel to the finishers: the same index in both lists belongs to the same send.
    std::vector<Json> bodies;
    // Calling one tells the client that the send is over. Tests that never call them keep the
    // sends pending.
    std::vector<std::function<void()>> finishers;
    int cancelled = 0;

    UsageStatistics::Sender sender() {
        // The returned function is what the client calls to cancel a send; here it only counts.
        // Both lambdas hold a pointer to this object, so it has to outlive the clients that use
        // it.
        return [this](Bytes body, std::function<void()> finished) {
            bodies.push_back(parseJson(body));
            finishers.push_back(std::move(finished));
            return [this] { ++cancelled; };
        };
    }
    /// "app_feature_used:copy" for a feature.
    std::vector<std::string> events() {
        // Queued sends reach the recorder only when the event loop runs. The list is built from
        // all bodies so far, so it grows over a test and is never reset.
        drainEvents();
        std::vector<std::string> names;
        for (const Json& body : bodies) {
            std::string name = body["event"];
            if (body["properties"].contains("feature")) name += ":" + body["properties"]["feature"].get<std::string>();
            names.push_back(name);
        }
        return names;
    }
};

class UsageStatisticsTest : public testing::Test {
protected:
    // The fixture's defaults stay visible to both sides: tests read what the client stored and
    // also remove keys under it. The clock is a lambda reading the member, so moving that time
    // forward also affects a client that already exists.
    std::unique_ptr<UsageStatistics> makeClient(bool isOn, bool isFreshInstall) {
        return std::make_unique<UsageStatistics>(UsageStatistics::Dependencies{
            .isOn = isOn,
            .isFreshInstall = isFreshInstall,
            .defaults = defaults,
            .now = [this] { return now; },
            .context = [] { return UsageContext{.appVersion = "2.1", .appBuild = "305", .osVersion = "12.5"}; },
            .send = sends.sender()});
    }
    // True as soon as one of the five stored keys is left. It shows that switching off clears them
    // all, not just the identifier.
    bool hasAnyRecord() const {
        for (const char* key :
             {UsageStatistics::kInstallIDKey, UsageStatistics::kActiveDayKey, UsageStatistics::kFeatureDayKey,
              UsageStatistics::kFeaturesTodayKey, UsageStatistics::kPermissionReportedKey}) {
            if (defaults.contains(key)) return true;
        }
        return false;
    }

    UserDefaults defaults;
    RecordedSends sends;
    Date now = kMonday;
};

TEST_F(UsageStatisticsTest, AFreshInstallReportsItsFirstLaunchItsDayAndItsGrantOnce) {
    auto client = makeClient(true, true);
    client->launch(true);
    EXPECT_THAT(sends.events(), ElementsAre("app_first_launch", "app_daily_active", "app_permission_granted"));
    const std::string id = client->installID().value();
    // The identifier is expected in lower case, and each event carries the same one.
    EXPECT_EQ(id, text::lowercased(id));
    EXPECT_TRUE(Uuid::parse(id));
    EXPECT_EQ(defaults.string(UsageStatistics::kActiveDayKey), "2025-01-06");
    EXPECT_TRUE(defaults.boolean(UsageStatistics::kPermissionReportedKey));
    for (const Json& body : sends.bodies) EXPECT_EQ(body["distinct_id"], id);

    // 11:00 on the same day. The new client finds the day and the grant already stored, so it adds
    // nothing.
    now = now + 3600;
    makeClient(true, false)->launch(true);
    EXPECT_EQ(sends.events().size(), 3u);
    // 11:00 on January 7. Only the daily event is due again; the first launch and the grant are
    // reported once for an installation.
    now = now + kOneDay;
    auto nextDay = makeClient(true, false);
    nextDay->launch(true);
    EXPECT_EQ(sends.events().back(), "app_daily_active");
    EXPECT_EQ(sends.events().size(), 4u);
    EXPECT_EQ(nextDay->installID(), id);
}

TEST_F(UsageStatisticsTest, AnEarlierInstallationNeverReportsItsEarlierGrant) {
    auto client = makeClient(true, false);
    // The grant is older than the statistics here, so launch marks it as reported without sending
    // it. Without that mark, the later permissionGranted call would report it as new.
    client->launch(true);
    EXPECT_THAT(sends.events(), ElementsAre("app_daily_active"));
    EXPECT_TRUE(defaults.boolean(UsageStatistics::kPermissionReportedKey));
    client->permissionGranted();
    EXPECT_EQ(sends.events().size(), 1u);

    // With the mark gone, the first call sends the event and stores the mark again, and the second
    // call finds it.
    defaults.remove(UsageStatistics::kPermissionReportedKey);
    client->permissionGranted();
    client->permissionGranted();
    EXPECT_THAT(sends.events(), ElementsAre("app_daily_active", "app_permission_granted"));
}

TEST_F(UsageStatisticsTest, EachFeatureCountsOnceADay) {
    auto client = makeClient(true, false);
    client->launch(false);
    client->featureUsed(UsageFeature::copy);
    client->featureUsed(UsageFeature::copy);
    client->featureUsed(UsageFeature::pastePlainText);
    // The day changes while the same client keeps running. Its next feature use first sends the
    // daily event for the new day and clears the list of features, so copy counts again.
    now = now + kOneDay;
    client->featureUsed(UsageFeature::search);
    client->featureUsed(UsageFeature::copy);
    EXPECT_THAT(sends.events(),
                ElementsAre("app_daily_active", "app_feature_used:copy", "app_feature_used:paste_plain_text",
                            "app_daily_active", "app_feature_used:search", "app_feature_used:copy"));
    // Only the features of the new day are left, in order of first use.
    EXPECT_EQ(defaults.stringList(UsageStatistics::kFeaturesTodayKey), (std::vector<std::string>{"search", "copy"}));

    // Crashes have no daily limit: both calls in a row send an event. Without a signal the
    // exception value is plain "crash".
    client->crashed(std::nullopt, std::nullopt, std::nullopt);
    client->crashed(11, std::nullopt, std::nullopt);
    const std::vector<std::string> events = sends.events();
    EXPECT_THAT(std::vector(events.end() - 2, events.end()), ElementsAre("$exception", "$exception"));
    EXPECT_EQ(sends.bodies.back()["properties"]["signal"], 11);
    EXPECT_EQ(sends.bodies[sends.bodies.size() - 2]["properties"]["$exception_list"][0]["value"], "crash");
}

TEST_F(UsageStatisticsTest, SwitchingOffStopsTheSendsAndForgetsTheInstallation) {
    // This client is destroyed at the end of the statement, before the event loop has run. Its
    // daily event still goes out and is the single one counted below.
    makeClient(true, false)->launch(false);
    ASSERT_TRUE(hasAnyRecord());
    const std::string firstID = defaults.string(UsageStatistics::kInstallIDKey).value();
    // Building a client that is switched off is enough to erase what an earlier one stored.
    auto off = makeClient(false, false);
    EXPECT_FALSE(hasAnyRecord());
    off->launch(true);
    off->featureUsed(UsageFeature::copy);
    off->setOn(false, true);
    EXPECT_EQ(sends.events().size(), 1u);

    // Switching on sends the daily event at once, without another launch call.
    off->setOn(true, false);
    off->featureUsed(UsageFeature::copy);
    off->featureUsed(UsageFeature::paste);
    EXPECT_THAT(sends.events(),
                ElementsAre("app_daily_active", "app_daily_active", "app_feature_used:copy", "app_feature_used:paste"));
    // Each period of sharing has its own identifier, so events from before and after a pause
    // cannot be joined by it.
    EXPECT_NE(off->installID(), firstID);
    // The daily event and the two features, none of them finished. The earlier client's send is
    // not counted here.
    EXPECT_EQ(off->pendingCount(), 3u);
    off->setOn(false, false);
    // All three are cancelled, since the loop has already handed them to the sender.
    EXPECT_EQ(sends.cancelled, 3);
    EXPECT_EQ(off->pendingCount(), 0u);
    EXPECT_FALSE(hasAnyRecord());
    // One of these four callbacks belongs to the client destroyed at the start, so a callback must
    // also be harmless after its client is gone.
    for (const auto& finish : sends.finishers) finish();  // late news of cancelled sends changes nothing
    EXPECT_EQ(off->pendingCount(), 0u);

    // Once the identifier is gone, events are dropped, though the day's records still advance.
    off->setOn(true, false);
    // Calling events() drains the loop, so both numbers are taken after the daily event of
    // switching on has been handed over.
    const std::size_t sent = sends.events().size();
    const std::size_t pending = off->pendingCount();
    defaults.remove(UsageStatistics::kInstallIDKey);
    now = now + kOneDay;
    off->featureUsed(UsageFeature::copy);
    EXPECT_EQ(off->pendingCount(), pending);
    EXPECT_EQ(sends.events().size(), sent);
    EXPECT_EQ(defaults.string(UsageStatistics::kActiveDayKey), "2025-01-07");
}

TEST_F(UsageStatisticsTest, ASendCancelledBeforeItStartsNeverStarts) {
    auto client = makeClient(true, true);
    client->launch(true);
    // Switched off before the event loop has run, so the three launch events are still only
    // queued. The sender is not called for them, and so there is no send to cancel either.
    client->setOn(false, true);
    EXPECT_THAT(sends.events(), IsEmpty());
    EXPECT_EQ(sends.cancelled, 0);
}

TEST(UsageContextFacts, TestTagAndSystemVersion) {
    EXPECT_EQ(UsageStatistics::testTag({}), std::nullopt);
    // An empty value counts as no tag, and a longer one is cut to 40 characters.
    EXPECT_EQ(UsageStatistics::testTag({{"QUELLIO_PH_CHECK", ""}}), std::nullopt);
    EXPECT_EQ(UsageStatistics::testTag({{"QUELLIO_PH_CHECK", std::string(50, 'x')}}), std::string(40, 'x'));
    // The patch number is left out of what is sent.
    EXPECT_EQ(UsageStatistics::osVersion(SystemVersion{.major = 15, .minor = 3, .patch = 1}), "15.3");
}

class LiveUsageStatisticsTest : public testing::Test, public ModelFixture {
protected:
    // Each call replaces the former client and gives the model a plain pointer to the new one, so
    // a reference from an earlier call must not be used again. No clock is passed, so the client's
    // default one applies.
    UsageStatistics& client(bool isFreshInstall = true) {
        statistics_ = std::make_unique<UsageStatistics>(UsageStatistics::Dependencies{
            .isOn = model().isUsageStatisticsOn(),
            .isFreshInstall = isFreshInstall,
            .defaults = defaults,
            .context = [] { return UsageContext{.appVersion = "1.0.0", .appBuild = "1", .osVersion = "12.5"}; },
            .send = UsageStatistics::senderTo(server.url("/i/v0/e/"))});
        model().setUsageStatistics(statistics_.get());
        return *statistics_;
    }
    /// Whether anything arrived within a second, for a test of what must not.
    bool anythingArrives() {
        // Looks at all requests since the server started, so it is useful only while none has been
        // received. A passing test spends the full second here.
        return waitUntil([&] { return !server.requests().empty(); }, 1);
    }

    LoopbackHttpServer server;

private:
    std::unique_ptr<UsageStatistics> statistics_;
};

TEST_F(LiveUsageStatisticsTest, TheRightEventsArriveOnceAndHoldNoClipContent) {
    UsageStatistics& statistics = client();
    statistics.launch(model().hasAccessibilityAccess());
    // The clip holds words that appear nowhere else, so finding them in a request body would show
    // that clip text or a search term leaked.
    capture("hunter2 is the vault passphrase");
    // Copies and searches twice, though each may be reported once. Emptying the search text makes
    // the second round a search of its own.
    for (int time = 0; time < 2; ++time) {
        model().selectFirst();
        model().copySelectedToClipboard(false);
        model().setSearchText("hunter2");
        model().setSearchText("");
    }
    // Pinning is exercised as well, but no event for it is expected in the final list.
    model().pinItems({model().items()->front()->id}, std::nullopt);
    // Five events are first launch, daily, permission, copy and search. Asking for at least five
    // lets a surplus event through to the exact comparison below, and an empty pending list means
    // the client has seen every answer.
    ASSERT_TRUE(waitUntil([&] { return statistics.pendingCount() == 0 && server.requests().size() >= 5; }));
    // Sent after the server has answered with cookies, which must not come back.
    statistics.crashed(11, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return statistics.pendingCount() == 0 && server.requests().size() >= 6; }));

    // A multiset, because the order of arrival is not promised, while a duplicate must still be
    // seen.
    std::multiset<std::string> events;
    for (const LoopbackHttpServer::Request& request : server.requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/i/v0/e/");
        EXPECT_EQ(request.headers.at("content-type"), "application/json");
        EXPECT_FALSE(request.headers.contains("cookie"));
        EXPECT_EQ(request.body.find("hunter2"), std::string::npos) << request.body;
        EXPECT_EQ(request.body.find("vault"), std::string::npos) << request.body;
        const Json body = parseJson(request.body);
        // Events without a feature get an empty string here, hence the bare colon after their
        // names.
        events.insert(body["event"].get<std::string>() + ":" + body["properties"].value("feature", ""));
    }
    EXPECT_THAT(events,
                testing::UnorderedElementsAre("app_first_launch:", "app_daily_active:", "app_permission_granted:",
                                              "app_feature_used:copy", "app_feature_used:search", "$exception:"));
}

TEST_F(LiveUsageStatisticsTest, NothingArrivesWhenStatisticsAreOffOrTheRegionAsksFirst) {
    // This region leaves sharing off until the user chooses it. The second half has a region where
    // it is on, with the setting switched off by hand.
    model().setRegionCode("de");
    ASSERT_FALSE(model().isUsageStatisticsOn());
    client().launch(true);
    capture("a clip");
    model().selectFirst();
    model().copySelectedToClipboard(false);
    EXPECT_FALSE(anythingArrives());

    model().setRegionCode("US");
    model().updateSettings([](TovrelSettings& settings) { settings.shareUsageStatistics = false; });
    ASSERT_FALSE(model().isUsageStatisticsOn());
    // Builds a new client, because the on state is read from the model at construction.
    client().launch(true);
    model().setSearchText("a");
    EXPECT_FALSE(anythingArrives());

    // The choice to share is followed at once.
    model().updateSettings([](TovrelSettings& settings) { settings.shareUsageStatistics = true; });
    // Exactly one request: neither the launch nor the search made while sharing was off is sent
    // afterwards.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(parseJson(server.requests().front().body)["event"], "app_daily_active");
}

TEST_F(LiveUsageStatisticsTest, AnEmptyBodyIsNeverSent) {
    bool finished = false;
    (void)UsageStatistics::senderTo(server.url("/i/v0/e/"))("", [&] { finished = true; });
    // Checked without running the event loop, so an empty body has to call the callback before the
    // sender returns. Otherwise the client would count it as pending.
    EXPECT_TRUE(finished);
    EXPECT_FALSE(anythingArrives());
    (void)UsageStatistics::senderTo(std::nullopt)("{}", [&] { finished = true; });
    EXPECT_FALSE(anythingArrives());
}

}  // namespace
}  // namespace quellio
