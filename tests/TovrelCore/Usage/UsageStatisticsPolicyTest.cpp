/*
 * Pins down when usage statistics are on, which day a moment counts for and what JSON is sent for
 * an event. The body tests build their text through bodyOf, which fixes the sender's details and
 * the time, so the result depends on the event and the test tag alone.
 */
#include <gmock/gmock.h>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Usage/UsageStatisticsPolicy.h"

namespace quellio {
namespace {

using namespace UsageStatisticsPolicy;
using testing::HasSubstr;

// Chosen half an hour before midnight UTC and with a fraction of a second, so that a zone to the
// east falls on the next day and a timestamp that kept its fraction would show.
const Date kMoment = *Date::parseIso8601("2025-01-05T23:30:00.9Z");

// An event that yields no payload makes value() throw, which fails the test.
std::string bodyOf(const UsageEvent& event, std::optional<std::string> testTag = std::nullopt) {
    return payload(event, "id-1", {"2.1", "305", "6.1", std::move(testTag)}, kMoment).value();
}

TEST(UsageStatisticsPolicy, TheUsersChoiceWinsAndEuropeAsksFirst) {
    struct Case {
        std::optional<bool> choice;
        const char* locale;
        bool expected;
    };
    // The region decides, not the language: de_DE is off but de_CH and a bare "de" are on. Script,
    // encoding and modifier must not hide the region, as in ca_Latn_ES and fr_FR.UTF-8@euro.
    const Case cases[] = {
        {std::nullopt, "de_DE", false},      {std::nullopt, "en-gb", false}, {std::nullopt, "fr_FR.UTF-8@euro", false},
        {std::nullopt, "ca_Latn_ES", false}, {std::nullopt, "de_CH", true},  {std::nullopt, "en_US", true},
        {std::nullopt, "de", true},          {true, "fr_FR", true},          {false, "en_US", false},
    };
    for (const auto& [choice, locale, expected] : cases)
        EXPECT_EQ(isOn(choice, regionCodeOf(locale)), expected) << locale;
}

TEST(UsageStatisticsPolicy, DaysAreLocal) {
    EXPECT_EQ(dayKey(kMoment, {"UTC"}), "2025-01-05");
    // Helsinki is two hours ahead of UTC in January, so 23:30 on the 5th is 01:30 on the 6th
    // there.
    EXPECT_EQ(dayKey(kMoment, {"Europe/Helsinki"}), "2025-01-06");
}

TEST(UsageStatisticsPolicy, WritesTheExactBody) {
    // Comparing the whole text also fixes the sorted keys, the escaped slash in run\/1 and the
    // whole seconds of the timestamp.
    EXPECT_EQ(bodyOf({UsageEvent::FeatureUsed{UsageFeature::pastePlainText}}, "run/1"),
              text::concat(R"({"api_key":")", projectToken(),
                           R"(","distinct_id":"id-1","event":"app_feature_used","properties":{"$geoip_disable":true,)"
                           R"("$lib":"quellio-mac","$process_person_profile":false,"app_build":"305",)"
                           R"("app_version":"2.1","feature":"paste_plain_text","os_version":"6.1",)"
                           R"("quellio_ph_check":"run\/1","source":"app"},"timestamp":"2025-01-05T23:30:00Z"})"));
}

TEST(UsageStatisticsPolicy, EachEventAddsOnlyWhatItKnows) {
    const UsageEvent crash{UsageEvent::Crashed{.signal = 6, .exceptionType = 1}};
    const std::pair<UsageEvent, const char*> cases[] = {
        {{UsageEvent::DailyActive{}}, R"("app_version":"2.1","os_version":"6.1","source":"app"})"},
        {{UsageEvent::PermissionGranted{}}, R"("permission":"accessibility")"},
        {{UsageEvent::Crashed{}}, R"("value":"crash")"},
        {crash, R"("app_version":"2.1","exception_type":1,"os_version":"6.1","signal":6,)"},
        {crash, R"("event":"$exception","properties":{"$exception_level":"fatal","$exception_list":[{"mechanism":)"
                R"({"handled":false,"type":"metrickit"},"type":"Quellio crash",)"
                R"("value":"exception type 1, signal 6"}],)"},
    };
    for (const auto& [event, part] : cases) EXPECT_THAT(bodyOf(event), HasSubstr(part));
}

}  // namespace
}  // namespace quellio
