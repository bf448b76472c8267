/*
 * Turns a key, a locale and arguments into a finished text and keeps the result for the thread
 * that asked. The functions that return a text end in lookUp, which builds a cache key and, when
 * nothing is remembered under it, has the catalogue's pattern worded for the platform and filled
 * in. The catalogue is loaded once for the process from the folder that tovrelUI finds, while
 * remembered texts are kept per thread. missingResource uses neither, so it can be asked before
 * the first text.
 */
#include "TovrelUI/Localization/TovrelL10n.h"

#include <functional>
#include <stdexcept>
#include <unordered_map>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Localization/StringCatalog.h"
#include "TovrelCore/Search/QuickClipFilter.h"
#include "TovrelPlatform/Bundle/MainBundle.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"

namespace quellio::TovrelL10n {
namespace {

Locale localeNamed(std::string_view identifier) {
    return identifier.empty() ? Locale::current() : Locale{std::string(identifier)};
}

constexpr char kBundleName[] = "Quellio_TovrelUI.bundle";
constexpr std::size_t kRememberedTextLimit = 512;

/// The catalog and the locale's number and plural rules cost more than a frame can spare, and the views ask for the
/// same few texts again on every change of the model.
const QString& remembered(std::string cacheKey, const std::function<QString()>& make) {
    // A map for each thread needs no lock. The reference returned outlives later insertions but
    // not the clear below, so lookUp copies the text straight away.
    thread_local std::unordered_map<std::string, QString> texts;
    if (const auto found = texts.find(cacheKey); found != texts.end()) return found->second;
    // Arguments are part of the cache key, so clip titles and counts would otherwise grow the map
    // without end. With 512 texts held, the next new one empties the map and is then its sole
    // entry.
    if (texts.size() >= kRememberedTextLimit) texts.clear();
    return texts.emplace(std::move(cacheKey), make()).first->second;
}

std::string cacheKeyOf(std::string_view key, const Locale& locale, const std::vector<std::string>& arguments,
                       std::optional<std::int64_t> count) {
    // Keeps neighbouring parts apart: without it the arguments "1", "23" and "12", "3" would both
    // end in "123" and share one text.
    constexpr std::string_view kSeparator = "\x1f";
    std::string cacheKey = text::concat(key, kSeparator, locale.identifier, kSeparator, count ? *count : -1);
    for (const std::string& argument : arguments) cacheKey += text::concat(kSeparator, argument);
    return cacheKey;
}

QString lookUp(std::string_view key, const Locale& locale, const std::vector<std::string>& arguments,
               std::optional<std::int64_t> count = std::nullopt) {
    return remembered(cacheKeyOf(key, locale, arguments, count), [&] {
        static const StringCatalog catalog(tovrelUI());
        // The pattern is worded for the platform before the arguments go in, so a clip's title is
        // not reworded along with it.
        return toQt(StringCatalog::fill(platformText(catalog.format(key, locale, count)), arguments));
    });
}

QString counted(std::string_view key, std::int64_t count, std::string_view localeIdentifier) {
    const Locale locale = localeNamed(localeIdentifier);
    // The count goes in twice: written in the locale's figures as the argument, and as a number
    // for the choice of plural form.
    return lookUp(key, locale, {locale.formatInteger(count)}, count);
}

}  // namespace

const std::filesystem::path& tovrelUI() {
    static const std::filesystem::path bundle = [] {
        std::error_code missing;
        // canonical fails on a path that does not exist, so finding the folder and checking it are
        // one step. The throw leaves the static unset, and the next call searches again.
        auto folder = std::filesystem::canonical(MainBundle::resourcesFolder() / kBundleName, missing);
        if (missing) throw std::runtime_error("unable to find bundle named Quellio_TovrelUI");
        return folder;
    }();
    return bundle;
}

std::optional<std::filesystem::path> missingResource() {
    const std::filesystem::path resources = MainBundle::resourcesFolder();
    // From the outermost inwards, so that a missing folder is named rather than the file inside
    // it.
    for (const std::filesystem::path& needed :
         {resources, resources / kBundleName, resources / kBundleName / "en.json"}) {
        std::error_code error;
        if (!std::filesystem::exists(needed, error)) return needed;
    }
    return std::nullopt;
}

QString text(std::string_view key, std::string_view locale) {
    return lookUp(key, localeNamed(locale), {});
}

QString itemCount(std::int64_t count, std::string_view locale) {
    return counted("l10n.itemCount %lld", count, locale);
}

QString pinboardCount(std::int64_t count, std::string_view locale) {
    return counted("l10n.pinboardCount %lld", count, locale);
}

QString matchCount(std::int64_t count, std::string_view locale) {
    return counted("l10n.matchCount %lld", count, locale);
}

QString characterCount(std::int64_t count, std::string_view locale) {
    return counted("l10n.characterCount %lld", count, locale);
}

QString moreFilesCount(std::int64_t count, std::string_view locale) {
    return counted("l10n.moreFilesCount %lld", count, locale);
}

QString ocrPendingCount(std::int64_t count, std::string_view locale) {
    return counted("l10n.ocrPendingCount %lld", count, locale);
}

QString burstShotCount(std::int64_t count, std::string_view locale) {
    return counted("l10n.burstShotCount %lld", count, locale);
}

QString burstMoreShots(std::int64_t count, std::string_view locale) {
    return counted("l10n.burstMoreShots %lld", count, locale);
}

QString storedClipsSummary(std::int64_t items, std::int64_t pinboards, std::string_view locale) {
    // Both counts are made into phrases first, since one pattern can follow the plural of one
    // number at most.
    return lookUp("l10n.storedClipsSummary %@ %@", localeNamed(locale),
                  {fromQt(itemCount(items, locale)), fromQt(pinboardCount(pinboards, locale))});
}

QString filterType(const QString& kindName) {
    return lookUp("stavel.filterType %@", Locale::current(), {fromQt(kindName)});
}

QString welcomeOpenNow(const QString& shortcut) {
    return lookUp("welcome.openNow %@", Locale::current(), {fromQt(shortcut)});
}

QString stackRemoveItem(const QString& title) {
    return lookUp("stack.removeItem %@", Locale::current(), {fromQt(title)});
}

QString quickFilterLabel(QuickClipFilter filter, std::string_view locale) {
    return text("stavel.quickFilter." + std::string(rawValue(filter)), locale);
}

}  // namespace quellio::TovrelL10n
