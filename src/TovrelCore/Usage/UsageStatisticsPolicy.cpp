/*
 * Decides whether usage events may be sent and to which address, and builds the JSON body of each.
 * The functions keep no state of their own: choice, region, context and time come from the caller,
 * token, host and privacy page from the build. `payload` puts the event's name, the install id and
 * the time around the result of `propertiesOf`, which in turn leaves crashes to
 * `addCrashProperties`. It consults neither `isOn` nor `captureURL`, so a caller has to ask both
 * before it sends.
 */
#include "TovrelCore/Usage/UsageStatisticsPolicy.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Text.h"

namespace quellio::UsageStatisticsPolicy {
namespace {

// The European Economic Area, the United Kingdom, the Crown Dependencies and Gibraltar.
constexpr auto kAskFirstRegions = std::to_array<std::string_view>(
    {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
     "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "GG", "JE", "IM", "GI"});

// Names the parts that are present, in a fixed order: type 1 and signal 11 without a code give
// "exception type 1, signal 11". With none of them the text is "crash", so the value is not empty.
std::string crashDescription(const UsageEvent::Crashed& crash) {
    std::vector<std::string> parts;
    if (crash.exceptionType) parts.push_back(text::concat("exception type ", *crash.exceptionType));
    if (crash.exceptionCode) parts.push_back(text::concat("code ", *crash.exceptionCode));
    if (crash.signal) parts.push_back(text::concat("signal ", *crash.signal));
    return parts.empty() ? "crash" : text::joined(parts, ", ");
}

void addCrashProperties(Json& properties, const UsageEvent::Crashed& crash) {
    const Json exception = {
        {"type", "Quellio crash"},
        {"value", crashDescription(crash)},
        {"mechanism", {{"handled", false}, {"type", "metrickit"}}},
    };
    properties["$exception_level"] = "fatal";
    // The explicit array matters: plain braces around a single JSON value may be taken for a copy
    // of that value instead of a list.
    properties["$exception_list"] = Json::array({exception});
    if (crash.signal) properties["signal"] = *crash.signal;
    if (crash.exceptionType) properties["exception_type"] = *crash.exceptionType;
    if (crash.exceptionCode) properties["exception_code"] = *crash.exceptionCode;
}

Json propertiesOf(const UsageEvent& event, const UsageContext& context) {
    Json properties = {
        {"$geoip_disable", true},
        {"$lib", "quellio-mac"},
        {"$process_person_profile", false},
        {"app_build", context.appBuild},
        {"app_version", context.appVersion},
        {"os_version", context.osVersion},
        {"source", "app"},
    };
    if (context.testTag) properties["quellio_ph_check"] = *context.testTag;

    // An event that matches none of these branches goes out with the common properties alone.
    if (const auto* used = std::get_if<UsageEvent::FeatureUsed>(&event.details)) {
        properties["feature"] = rawValue(used->feature);
    } else if (const auto* crash = std::get_if<UsageEvent::Crashed>(&event.details)) {
        addCrashProperties(properties, *crash);
    } else if (std::holds_alternative<UsageEvent::PermissionGranted>(event.details)) {
        properties["permission"] = "accessibility";
    }
    return properties;
}

}  // namespace

std::string_view projectToken() {
    return QUELLIO_ANALYTICS_TOKEN;
}

std::optional<std::string> captureURL() {
    std::string_view host = QUELLIO_ANALYTICS_HOST;
    // One trailing slash is dropped, since the path below begins with its own. This comes before
    // the check for an empty host, so a host of just "/" counts as not set.
    if (host.ends_with('/')) host.remove_suffix(1);
    if (host.empty() || projectToken().empty()) return std::nullopt;
    return text::concat(host, "/i/v0/e/");
}

std::optional<std::string> privacyURL() {
    const std::string_view page = QUELLIO_PRIVACY_PAGE;
    if (page.empty()) return std::nullopt;
    return text::concat(page, "#app-usage-statistics");
}

bool isOn(std::optional<bool> choice, const std::optional<std::string>& regionCode) {
    // An explicit choice wins in every region, whether it is yes or no.
    if (choice) return *choice;
    // Upper case makes "de" match "DE". An unknown region becomes the empty text, which is not in
    // the list, and so counts as on.
    return std::ranges::count(kAskFirstRegions, text::uppercased(regionCode.value_or(""))) == 0;
}

std::optional<std::string> regionCodeOf(std::string_view localeIdentifier) {
    constexpr std::size_t kRegionLength = 2;
    // Cuts off encoding and modifier: "de_DE.UTF-8" becomes "de_DE". Otherwise the hyphen of
    // "UTF-8" would act as a separator, the subtag would read "DE.UTF", and the region would be
    // missed.
    std::string_view rest = localeIdentifier.substr(0, localeIdentifier.find_first_of(".@"));
    // The language comes first; a script, as in "sr_Latn_RS", may stand between it and the region.
    for (std::size_t separator; (separator = rest.find_first_of("_-")) != std::string_view::npos;) {
        rest.remove_prefix(separator + 1);
        const std::string_view subtag = rest.substr(0, rest.find_first_of("_-"));
        // In "sr_Latn_RS" the four letters of "Latn" are passed over and "RS" is returned. "C" has
        // no separator and "es_419" no subtag of two characters, so both give nothing.
        if (subtag.size() == kRegionLength) return std::string(subtag);
    }
    return std::nullopt;
}

std::string dayKey(Date moment, const Calendar& calendar) {
    const Calendar::Day day = calendar.day(moment).value_or(Calendar::Day{});
    // Three ints of at most 11 characters, two hyphens and the terminator make 36, so no date is
    // cut short.
    std::array<char, 40> key{};
    std::snprintf(key.data(), key.size(), "%04d-%02d-%02d", day.year, day.month, day.day);
    return key.data();
}

std::optional<Bytes> payload(const UsageEvent& event, std::string_view installID, const UsageContext& context,
                             Date timestamp) {
    try {
        return writeJson({
            {"api_key", projectToken()},
            {"distinct_id", installID},
            {"event", event.name()},
            {"properties", propertiesOf(event, context)},
            {"timestamp", timestamp.iso8601()},
        });
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

}  // namespace quellio::UsageStatisticsPolicy
