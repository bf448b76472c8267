#include "TovrelCore/Presentation/RelativeTimeFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/reldatefmt.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace quellio::RelativeTimeFormatter {
namespace {

constexpr Date kMinimumRelativeDate{946'684'800};  // 2000-01-01
constexpr double kMaxFutureClockSkewSeconds = 60;
constexpr double kJustNowSeconds = 45;
constexpr double kMinute = 60;
constexpr double kHour = 60 * kMinute;
constexpr double kDay = 24 * kHour;
constexpr double kWeek = 7 * kDay;

using Style = icu::DateFormat::EStyle;

/// Formatters are costly to make, so each is kept. They are not thread-safe, so the lock also covers their use.
class FormatterCache {
public:
    static FormatterCache& shared() {
        static FormatterCache cache;
        return cache;
    }

    std::string absolute(Date date, Style dateStyle, Style timeStyle, const Locale& locale) {
        const std::scoped_lock lock(mutex_);
        auto& formatter = absoluteFormatters_[{locale.identifier, dateStyle, timeStyle}];
        if (!formatter) formatter.reset(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, usable(locale)));
        icu::UnicodeString result;
        if (formatter && std::isfinite(date.secondsSince1970)) formatter->format(date.secondsSince1970 * 1000, result);
        return utf8(result);
    }

    std::string ago(double count, URelativeDateTimeUnit unit, const Locale& locale) {
        const std::scoped_lock lock(mutex_);
        UErrorCode status = U_ZERO_ERROR;
        auto& formatter = relativeFormatters_[locale.identifier];
        if (!formatter) {
            formatter = std::make_unique<icu::RelativeDateTimeFormatter>(usable(locale), nullptr, UDAT_STYLE_SHORT,
                                                                         UDISPCTX_CAPITALIZATION_NONE, status);
        }
        icu::UnicodeString result;
        return utf8(formatter->formatNumeric(-count, unit, result, status));
    }

private:
    static icu::Locale usable(const Locale& locale) {
        const icu::Locale named(locale.identifier.c_str());
        return named.isBogus() ? icu::Locale::getUS() : named;
    }

    static std::string utf8(const icu::UnicodeString& text) {
        std::string result;
        return text.toUTF8String(result);
    }

    std::mutex mutex_;
    std::map<std::tuple<std::string, Style, Style>, std::unique_ptr<icu::DateFormat>> absoluteFormatters_;
    std::map<std::string, std::unique_ptr<icu::RelativeDateTimeFormatter>> relativeFormatters_;
};

/// What a text tells of a date against a reference: "just now", a whole number of some unit ago, or the date itself.
struct Reading {
    enum class Kind { absolute, justNow, relative } kind = Kind::absolute;
    double count = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_MINUTE;

    bool operator==(const Reading&) const = default;
};

Reading readingOf(Date date, Date reference) {
    const double age = reference - date;
    const bool isRecent = date >= kMinimumRelativeDate && age >= -kMaxFutureClockSkewSeconds && age < kWeek;
    if (!isRecent) return {};
    if (age < kJustNowSeconds) return {.kind = Reading::Kind::justNow};
    if (age < kHour) {
        return {.kind = Reading::Kind::relative,
                .count = std::max(1.0, std::floor(age / kMinute)),
                .unit = UDAT_REL_UNIT_MINUTE};
    }
    if (age < kDay)
        return {.kind = Reading::Kind::relative, .count = std::floor(age / kHour), .unit = UDAT_REL_UNIT_HOUR};
    return {.kind = Reading::Kind::relative, .count = std::floor(age / kDay), .unit = UDAT_REL_UNIT_DAY};
}

std::optional<std::string> relativeStringIfRecent(Date date, Date reference, const Locale& locale,
                                                  std::string_view justNowLabel) {
    const Reading reading = readingOf(date, reference);
    switch (reading.kind) {
        case Reading::Kind::absolute: return std::nullopt;
        case Reading::Kind::justNow: return std::string(justNowLabel);
        case Reading::Kind::relative: return FormatterCache::shared().ago(reading.count, reading.unit, locale);
    }
    return std::nullopt;
}

}  // namespace

std::string string(Date date, Date reference, const Locale& locale, std::string_view justNowLabel) {
    if (auto relative = relativeStringIfRecent(date, reference, locale, justNowLabel)) return *relative;
    return FormatterCache::shared().absolute(date, Style::kShort, Style::kShort, locale);
}

CardHeaderTimestamp cardHeaderTimestamp(Date date, Date reference, const Locale& locale,
                                        std::string_view justNowLabel) {
    if (auto relative = relativeStringIfRecent(date, reference, locale, justNowLabel)) return {*relative, std::nullopt};
    FormatterCache& formatters = FormatterCache::shared();
    return {.primary = formatters.absolute(date, Style::kNone, Style::kShort, locale),
            .secondary = formatters.absolute(date, Style::kShort, Style::kNone, locale)};
}

bool readsTheSame(Date date, Date reference, Date otherReference) {
    return readingOf(date, reference) == readingOf(date, otherReference);
}

std::optional<Date> nextChange(Date date, Date reference) {
    // The age at which the reading that holds now ends.
    const Reading reading = readingOf(date, reference);
    switch (reading.kind) {
        case Reading::Kind::absolute: {
            // A date too far ahead reads relatively once the clock comes near it; an old one never does again.
            const bool isAhead = date >= kMinimumRelativeDate && reference - date < -kMaxFutureClockSkewSeconds;
            return isAhead ? std::optional(date - kMaxFutureClockSkewSeconds) : std::nullopt;
        }
        case Reading::Kind::justNow: return date + kJustNowSeconds;
        case Reading::Kind::relative: {
            const double unit = reading.unit == UDAT_REL_UNIT_MINUTE ? kMinute
                                : reading.unit == UDAT_REL_UNIT_HOUR ? kHour
                                                                     : kDay;
            return date + std::min(kWeek, (reading.count + 1) * unit);
        }
    }
    return std::nullopt;
}

}  // namespace quellio::RelativeTimeFormatter
