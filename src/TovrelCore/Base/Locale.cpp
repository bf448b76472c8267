#include "TovrelCore/Base/Locale.h"

#include <unicode/coll.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

constexpr const char* kFallbackIdentifier = "en_US";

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
    icu::number::NumberFormatter::withLocale(icu::Locale(identifier.c_str()))
        .precision(icu::number::Precision::fixedFraction(fractionDigits))
        .formatDouble(number, status)
        .toString(status)
        .toUTF8String(result);
    // A malformed locale in the environment must not leave labels without their numbers.
    const bool canFallBack = U_FAILURE(status) && identifier != kFallbackIdentifier;
    return canFallBack ? Locale{kFallbackIdentifier}.formatDecimal(number, fractionDigits) : result;
}

void Locale::sortIgnoringCase(std::vector<std::string>& names) const {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(identifier.c_str(), status));
    if (collator) collator->setStrength(icu::Collator::SECONDARY);
    std::ranges::stable_sort(names, [&](const std::string& a, const std::string& b) {
        return collator ? collator->compareUTF8(a, b, status) == UCOL_LESS : text::lowercased(a) < text::lowercased(b);
    });
}

}  // namespace quellio
