#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellio {

/// One match of a `Pattern`. Offsets are bytes, and the views point into the searched text.
struct PatternMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
    /// The whole match, then each capture group; a group that took no part is absent.
    std::vector<std::optional<std::string_view>> groups;

    /// A group that took no part reads as empty.
    std::string_view group(std::size_t index = 0) const { return groups[index].value_or(std::string_view()); }
};

/// A regular expression in ICU's syntax over UTF-8 text; options are written inline, as in "(?i)". Compiling is slow,
/// so keep a pattern in a static. One pattern may be used from several threads.
class Pattern {
public:
    /// Throws `std::invalid_argument` when the expression is malformed.
    explicit Pattern(std::string_view expression);
    ~Pattern();

    bool isFoundIn(std::string_view text) const;
    bool matchesWhole(std::string_view text) const;
    /// The first match that starts at byte `from` or later.
    std::optional<PatternMatch> firstMatch(std::string_view text, std::size_t from = 0) const;
    /// Replaces every match with `replacement`, taken literally.
    std::string replacingAll(std::string_view text, std::string_view replacement) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace quellio
