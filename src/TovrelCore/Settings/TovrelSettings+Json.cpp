/*
 * Turns the settings into a JSON document and back. `forEachSetting` hands each key and its field
 * to a visitor, a `FieldWriter` or a `FieldReader`, whose overloads choose the conversion by the
 * field's type. The shortcuts form a nested object, for which both visitors start again with
 * `forEachShortcut`. Reading begins with default settings and overwrites what the document
 * contains.
 */
#include <nlohmann/json.hpp>

#include <utility>

#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Settings/TovrelSettings.h"

namespace quellio {
namespace {

// Each record's keys are listed once, for reading and for writing.

void forEachShortcut(auto& shortcuts, auto visit) {
    // The keys are the document's format. After a rename, the value under the old key is ignored
    // and the field silently keeps its default.
    visit("activateStavel", shortcuts.activateStavel);
    visit("activateStack", shortcuts.activateStack);
    visit("enableStackGlobalShortcut", shortcuts.enableStackGlobalShortcut);
    visit("enablePasteAllGlobalShortcut", shortcuts.enablePasteAllGlobalShortcut);
    visit("nextPinboard", shortcuts.nextPinboard);
    visit("previousPinboard", shortcuts.previousPinboard);
    visit("quickPasteModifier", shortcuts.quickPasteModifier);
    visit("plainTextModifier", shortcuts.plainTextModifier);
}

// `auto&` binds to const settings for writing and to mutable ones for reading. A field that is not
// listed here is neither saved nor restored.
void forEachSetting(auto& settings, auto visit) {
    visit("openAtLogin", settings.openAtLogin);
    visit("keepHistory", settings.keepHistory);
    visit("alwaysPasteAsPlainText", settings.alwaysPasteAsPlainText);
    visit("pasteDestination", settings.pasteDestination);
    visit("showMenuBarIcon", settings.showMenuBarIcon);
    visit("showToolbarTypeFilters", settings.showToolbarTypeFilters);
    visit("ignoreConfidential", settings.ignoreConfidential);
    visit("ignoreTransient", settings.ignoreTransient);
    visit("ignoreUniversalClipboard", settings.ignoreUniversalClipboard);
    visit("ignoredAppBundleIDs", settings.ignoredAppBundleIDs);
    visit("shortcuts", settings.shortcuts);
    visit("panelHeight", settings.panelHeight);
    visit("hasCompletedOnboarding", settings.hasCompletedOnboarding);
    visit("automaticUpdateChecks", settings.automaticUpdateChecks);
    visit("shareUsageStatistics", settings.shareUsageStatistics);
}

/// Reads each key that is present into its field, and leaves the other fields as they are.
struct FieldReader {
    JsonReader object;

    // The overload of `read` follows from the field's type, so a field of a new type needs its own
    // overload, even if the writer's template already covers it.
    void operator()(const char* key, auto& field) const {
        if (const std::optional<JsonReader> value = object.optionalMember(key)) read(*value, field);
    }

    static void read(const JsonReader& value, bool& flag) { flag = value.boolean(); }
    static void read(const JsonReader& value, std::optional<bool>& flag) { flag = value.boolean(); }
    static void read(const JsonReader& value, double& number) { number = value.number(); }
    static void read(const JsonReader& value, std::vector<std::string>& texts) { texts = value.strings(); }
    static void read(const JsonReader& value, ShortcutConfig& config) { forEachShortcut(config, FieldReader{value}); }

    static void read(const JsonReader& value, RetentionPeriod& period) {
        period = value.parsed(retentionPeriodFromRawValue, "a retention period");
    }

    static void read(const JsonReader& value, PasteDestination& destination) {
        destination = value.parsed(pasteDestinationFromRawValue, "a paste destination");
    }

    static void read(const JsonReader& value, ModifierKeyChoice& modifier) {
        modifier = value.parsed(modifierKeyChoiceFromRawValue, "a modifier key");
    }

    // A binding is replaced as a whole and not merged with the default one.
    static void read(const JsonReader& value, HotkeyBinding& binding) {
        const JsonReader keyCode = value.member("keyCode");
        // The check has to precede the cast, which would wrap -1 to 4294967295.
        if (!std::in_range<std::uint32_t>(keyCode.integer())) keyCode.fail("a key code");
        // The assignment also empties the default's modifiers, so the loop below appends to an
        // empty list.
        binding = {.keyCode = static_cast<std::uint32_t>(keyCode.integer()),
                   .keyLabel = value.member("keyLabel").string()};
        for (const JsonReader& name : value.member("modifiers").elements())
            read(name, binding.modifiers.emplace_back());
    }
};

struct FieldWriter {
    Json& object;

    void operator()(const char* key, const auto& field) const { object[key] = written(field); }
    // Preferred to the template above for optional flags. An unset flag writes no key, and a
    // document without the key leaves it unset, so "not chosen yet" survives a round trip.
    void operator()(const char* key, const std::optional<bool>& flag) const {
        if (flag) object[key] = *flag;
    }

    // Handles enums, which are stored by their raw value, and types the JSON library converts
    // itself. The plain overloads below win for bindings and shortcuts.
    template <typename Value>
    static Json written(const Value& value) {
        if constexpr (std::is_enum_v<Value>) {
            return rawValue(value);
        } else {
            return value;
        }
    }

    static Json written(const HotkeyBinding& binding) {
        // Starts as an array, because a default value would stay null for a binding without
        // modifiers.
        Json modifiers = Json::array();
        for (const ModifierKeyChoice modifier : binding.modifiers) modifiers.push_back(written(modifier));
        return {{"keyCode", binding.keyCode}, {"modifiers", modifiers}, {"keyLabel", binding.keyLabel}};
    }

    static Json written(const ShortcutConfig& config) {
        Json shortcuts;
        forEachShortcut(config, FieldWriter{shortcuts});
        return shortcuts;
    }
};

}  // namespace

std::string TovrelSettings::toJson() const {
    Json document;
    forEachSetting(*this, FieldWriter{document});
    return writeJson(document);
}

TovrelSettings TovrelSettings::fromJson(std::string_view document) {
    const Json json = parseJson(document);
    TovrelSettings settings;
    forEachSetting(settings, FieldReader{JsonReader(json)});
    // A document can hold any number, so the height is brought into range here as well.
    settings.panelHeight = clampedPanelHeight(settings.panelHeight);
    return settings;
}

}  // namespace quellio
