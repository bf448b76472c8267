/*
 * Runs ICU regular expressions over UTF-8 text without converting the text to UTF-16. A pattern is
 * compiled once and then only read; each search makes its own short-lived scan, which holds the
 * matcher, its position and its error status. That split is what lets threads share a pattern.
 * Matches are views into the searched text, which must outlive them.
 */
#include "TovrelCore/Base/Pattern.h"

#include <unicode/regex.h>

#include <stdexcept>

namespace quellio {
namespace {

/// One pass of a pattern over one text. ICU reads the UTF-8 in place, so its native offsets are bytes. When it runs
/// out of room for backtracking, there is no match.
class Scan {
public:
    Scan(const icu::RegexPattern& pattern, std::string_view text) : text_(text), matcher_(pattern.matcher(status_)) {
        if (!matcher_) throw std::bad_alloc();
        utext_openUTF8(&source_, text.empty() ? "" : text.data(), static_cast<std::int64_t>(text.size()), &status_);
        matcher_->reset(&source_);
    }
    ~Scan() { utext_close(&source_); }

    // ICU calls return at once when the status already holds an error, so after a failure every
    // later search on this scan answers false and loops over it end.
    bool findNext() { return matcher_->find(status_); }
    bool findFrom(std::size_t offset) { return matcher_->find(static_cast<std::int64_t>(offset), status_); }
    bool matchesWhole() { return matcher_->matches(status_); }

    PatternMatch match() {
        PatternMatch result{.begin = static_cast<std::size_t>(matcher_->start64(status_)),
                            .end = static_cast<std::size_t>(matcher_->end64(status_))};
        result.groups.resize(matcher_->groupCount() + 1);
        for (int group = 0; group <= matcher_->groupCount(); ++group) {
            const std::int64_t begin = matcher_->start64(group, status_);
            // ICU gives -1 as the start of a group that took no part. For "(a)|(b)" on "b", groups
            // 0 and 2 hold "b" and group 1 stays absent.
            if (begin >= 0) result.groups[group] = text_.substr(begin, matcher_->end64(group, status_) - begin);
        }
        return result;
    }

private:
    std::string_view text_;
    // Must stay declared before the matcher, whose initializer already writes to it.
    UErrorCode status_ = U_ZERO_ERROR;
    UText source_ = UTEXT_INITIALIZER;
    std::unique_ptr<icu::RegexMatcher> matcher_;
};

}  // namespace

struct Pattern::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Pattern::Pattern(std::string_view expression) : compiled_(std::make_unique<Compiled>()) {
    UErrorCode status = U_ZERO_ERROR;
    compiled_->pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(expression), 0, status));
    if (U_FAILURE(status)) throw std::invalid_argument("Malformed pattern: " + std::string(expression));
}

// Defined here because the unique pointer can only delete `Compiled` where that type is complete.
Pattern::~Pattern() = default;

bool Pattern::isFoundIn(std::string_view text) const {
    return Scan(*compiled_->pattern, text).findNext();
}

bool Pattern::matchesWhole(std::string_view text) const {
    return Scan(*compiled_->pattern, text).matchesWhole();
}

std::optional<PatternMatch> Pattern::firstMatch(std::string_view text, std::size_t from) const {
    Scan scan(*compiled_->pattern, text);
    // An offset beyond the end is an ICU error and so gives no match.
    if (!scan.findFrom(from)) return std::nullopt;
    return scan.match();
}

std::string Pattern::replacingAll(std::string_view text, std::string_view replacement) const {
    std::string result;
    std::size_t copied = 0;
    // With "[0-9]+" and "#", "a1b22" grows as "a#", then "b#", and `copied` ends at 5, leaving
    // nothing for the last append.
    for (Scan scan(*compiled_->pattern, text); scan.findNext();) {
        const PatternMatch match = scan.match();
        result.append(text.substr(copied, match.begin - copied)).append(replacement);
        copied = match.end;
    }
    return result.append(text.substr(copied));
}

}  // namespace quellio
