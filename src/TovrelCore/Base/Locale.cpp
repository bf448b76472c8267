/*
 * Formats numbers and sorts names through ICU by the conventions of one locale. The shared locale
 * is read from the process environment once, on first use, so a later change of the variables has
 * no effect on it. Both number methods end in one path, which takes a cached formatter for the
 * identifier and digit count and retries in the fallback locale if ICU reports a failure.
 */
#include "TovrelCore/Base/Locale.h"

#include <unicode/coll.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

constexpr const char* kFallbackIdentifier = "en_US";

// A variable that is unset or empty passes the choice to the next one. The encoding and modifier
// are cut off: "de_DE.UTF-8" gives "de_DE", and "C.UTF-8" gives "C", which then becomes the
// fallback.
std::string identifierFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        const std::string_view setting = value;
        const std::string_view name = setting.substr(0, setting.find_first_of(".@"));
        return std::string(name == "C" || name == "POSIX" ? kFallbackIdentifier : name);
    }
    return kFallbackIdentifier;
}

/// Making a formatter costs far more than formatting with it, and labels format the same few kinds of number again and
/// again. Formatters are immutable, but each thread keeps its own.
const icu::number::LocalizedNumberFormatter& formatterFor(const std::string& identifier, int fractionDigits) {
    // The digit count is part of the key because the precision is built into the formatter. Map
    // nodes do not move, so a returned reference stays valid when later calls add entries.
    thread_local std::map<std::pair<std::string, int>, icu::number::LocalizedNumberFormatter> formatters;
    std::pair key(identifier, fractionDigits);
    auto found = formatters.find(key);
    if (found == formatters.end()) {
        found = formatters
                    .emplace(std::move(key), icu::number::NumberFormatter::withLocale(icu::Locale(identifier.c_str()))
                                                 .precision(icu::number::Precision::fixedFraction(fractionDigits)))
                    .first;
    }
    return found->second;
}

}  // namespace

const Locale& Locale::current() {
    static const Locale locale{identifierFromEnvironment()};
    return locale;
}

std::string Locale::formatInteger(std::int64_t number) const {
    return formatDecimal(static_cast<double>(number), 0);
}

std::string Locale::formatDecimal(double number, int fractionDigits) const {
    UErrorCode status = U_ZERO_ERROR;
    std::string result;
    formatterFor(identifier, fractionDigits).formatDouble(number, status).toString(status).toUTF8String(result);
    // A malformed locale in the environment must not leave labels without their numbers.
    const bool canFallBack = U_FAILURE(status) && identifier != kFallbackIdentifier;
    // The retry goes one level deep at most, because the fallback identifier does not fall back
    // again.
    return canFallBack ? Locale{kFallbackIdentifier}.formatDecimal(number, fractionDigits) : result;
}

void Locale::sortIgnoringCase(std::vector<std::string>& names) const {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(identifier.c_str(), status));
    // Secondary strength still tells accents apart but not case, so "Zoe" and "zoe" compare equal
    // and the stable sort leaves them as they came.
    if (collator) collator->setStrength(icu::Collator::SECONDARY);
    std::ranges::stable_sort(names, [&](const std::string& a, const std::string& b) {
        return collator ? collator->compareUTF8(a, b, status) == UCOL_LESS : text::lowercased(a) < text::lowercased(b);
    });
}

}  // namespace quellio
