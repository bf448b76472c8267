/*
 * Loads one table of texts per language from a folder of JSON files, looks texts up by key and
 * fills in their placeholders. The constructor reads everything up front, and format then only
 * searches those tables. A lookup goes from the region to its language to English and ends with
 * the key itself, so the caller always gets some text. format does not insert the count; fill puts
 * the arguments into the text in a separate step.
 */
#include "TovrelCore/Localization/StringCatalog.h"

#include <nlohmann/json.hpp>
#include <unicode/plurrule.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Log.h"

namespace quellio {
namespace {

constexpr Logger kLog("startup");
// Plural rules have this category in every language, which makes it the fallback for a missing
// form and the place for texts without plurals.
constexpr char kGeneralCategory[] = "other";

std::string pluralCategory(const std::string& language, std::int64_t count) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(language.c_str(), status));
    if (U_FAILURE(status)) return kGeneralCategory;
    std::string category;
    return rules->select(static_cast<double>(count)).toUTF8String(category);
}

struct Placeholder {
    std::size_t length;
    std::optional<std::size_t> argumentIndex;
};

// "%2$@" gives length 4 and argument index 1, as the numbers in the text start at 1; "%lld" gives
// length 4 and no index. A percent sign without a known type is no placeholder, so fill copies it
// as plain text.
std::optional<Placeholder> placeholderAtStartOf(std::string_view text) {
    if (!text.starts_with('%')) return std::nullopt;
    Placeholder placeholder{.length = 1};
    if (text.size() > 2 && text[1] >= '1' && text[1] <= '9' && text[2] == '$') {
        placeholder = {.length = 3, .argumentIndex = text[1] - '1'};
    }
    for (const std::string_view type : {"@", "lld"}) {
        if (!text.substr(placeholder.length).starts_with(type)) continue;
        placeholder.length += type.size();
        return placeholder;
    }
    return std::nullopt;
}

}  // namespace

StringCatalog::StringCatalog(const std::filesystem::path& folder) {
    std::error_code ignored;
    // A folder that cannot be opened gives an empty loop and thus an empty catalog.
    for (const std::filesystem::path& file : std::filesystem::directory_iterator(folder, ignored)) {
        if (file.extension() != ".json") continue;
        // Caught for each file, so a broken one costs its own language and the others still load.
        try {
            tablesByLanguage_.emplace(file.stem(), readTable(file));
        } catch (const std::exception& error) {
            kLog.error("Could not read the texts in ", file.filename().string(), ": ", error.what());
        }
    }
}

StringCatalog::Table StringCatalog::readTable(const std::filesystem::path& file) {
    std::ifstream stream(file);
    const Json document = parseJson(std::string(std::istreambuf_iterator<char>(stream), {}));
    Table table;
    for (const auto& [key, entry] : JsonReader(document).members()) {
        if (entry.value().is_string()) {
            // Stored like an entry with a single variant, so that format needs no second case.
            table[key][kGeneralCategory] = entry.string();
        } else {
            for (const auto& [category, text] : entry.members()) table[key][category] = text.string();
        }
    }
    return table;
}

std::string StringCatalog::format(std::string_view key, const Locale& locale, std::optional<std::int64_t> count) const {
    const std::string& region = locale.identifier;
    // "de_AT" tries "de_AT", "de", "en". Without an underscore, find gives npos and the same name
    // is simply tried twice.
    for (const std::string& language : {region, region.substr(0, region.find('_')), std::string("en")}) {
        const auto table = tablesByLanguage_.find(language);
        if (table == tablesByLanguage_.end()) continue;
        const auto entry = table->second.find(key);
        if (entry == table->second.end()) continue;

        const Variants& variants = entry->second;
        // The category follows the language of the table at hand, not the locale asked for, since
        // an English fallback needs English plural forms.
        auto variant = count ? variants.find(pluralCategory(language, *count)) : variants.end();
        if (variant == variants.end()) variant = variants.find(kGeneralCategory);
        if (variant != variants.end()) return variant->second;
    }
    return std::string(key);
}

std::string StringCatalog::fill(std::string_view format, const std::vector<std::string>& arguments) {
    std::string text;
    std::size_t nextArgument = 0;
    while (!format.empty()) {
        if (const auto placeholder = placeholderAtStartOf(format)) {
            const std::size_t index = placeholder->argumentIndex.value_or(nextArgument++);
            // A placeholder without a matching argument vanishes from the text. Inserted arguments
            // are not scanned again, so a "%@" inside one stays as it is.
            if (index < arguments.size()) text += arguments[index];
            format.remove_prefix(placeholder->length);
        } else {
            text += format.front();
            format.remove_prefix(1);
        }
    }
    return text;
}

}  // namespace quellio
