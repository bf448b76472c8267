#include "TovrelServices/Model/StoredSettings.h"

#include <nlohmann/json.hpp>

#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelServices/Model/AppModel.h"

namespace quellio {
namespace {

constexpr Logger kLog("settings");
constexpr const char* kDecodeFailure = "Settings decode failed; using defaults.";
constexpr const char* kLegacyDecodeFailure = "Legacy Tovrel settings decode failed; using defaults.";

template <typename Value, typename Read>
void readIfPossible(Value& value, std::string_view document, std::string_view key, Read read) {
    try {
        const Json json = parseJson(document);
        value = std::invoke(read, JsonReader(json).member(key));
    } catch (const JsonError&) {
        // The caller's fallback stands.
    }
}

RetentionPeriod readRetentionPeriod(const JsonReader& member) {
    return member.parsed(retentionPeriodFromRawValue, "a retention period");
}

/// The defaults, but for the three settings whose loss would do harm: it would delete the history, record what the user
/// has excluded, or send statistics against their wish.
TovrelSettings salvage(std::string_view document) {
    TovrelSettings settings{.keepHistory = RetentionPeriod::forever};
    readIfPossible(settings.keepHistory, document, "keepHistory", readRetentionPeriod);
    readIfPossible(settings.ignoredAppBundleIDs, document, "ignoredAppBundleIDs", &JsonReader::strings);
    readIfPossible(settings.shareUsageStatistics, document, "shareUsageStatistics", &JsonReader::boolean);
    return settings;
}

/// Nothing when there is no such document. One that is there but is no text comes back empty, and so fails to decode.
std::optional<std::string> documentIn(const UserDefaults* defaults, std::string_view key) {
    if (!defaults) return std::nullopt;
    if (defaults->contains(key)) return defaults->string(key).value_or("");
    return defaults->wasUnreadable() ? std::optional<std::string>("") : std::nullopt;
}

StoredSettings decode(std::string_view document, const char* failure) {
    try {
        return {.settings = TovrelSettings::fromJson(document)};
    } catch (const std::runtime_error&) {
        return {.settings = salvage(document), .failure = failure};
    }
}

StoredSettings read(const UserDefaults& defaults, const UserDefaults* legacyDefaults) {
    if (const auto document = documentIn(&defaults, AppModel::kSettingsKey)) return decode(*document, kDecodeFailure);
    for (const UserDefaults* source : {&defaults, legacyDefaults}) {
        const auto document = documentIn(source, AppModel::kLegacySettingsKey);
        if (document) return decode(*document, kLegacyDecodeFailure);
    }
    return {.isFreshInstall = true};
}

}  // namespace

StoredSettings StoredSettings::load(UserDefaults& defaults, const UserDefaults* legacyDefaults) {
    const StoredSettings stored = read(defaults, legacyDefaults);
    const bool wasDecoded = !stored.isFreshInstall && !stored.failure;
    // Any write sets an unreadable file aside. Unsaved, the next launch would pass for a first one and keep a month.
    if (wasDecoded || defaults.wasUnreadable()) save(stored.settings, defaults);
    return stored;
}

void StoredSettings::save(const TovrelSettings& settings, UserDefaults& defaults) {
    try {
        defaults.setString(AppModel::kSettingsKey, settings.toJson());
    } catch (const std::runtime_error&) {
        kLog.error("Failed to encode Quellio settings for persistence");
    }
}

}  // namespace quellio
