#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Locale.h"

namespace quellio {

/// Texts by key and language, read from a folder of files such as "en.json" and "pt_BR.json". Each holds one object
/// whose values are texts or, for counts, objects of texts by plural category ("one", "few", "other"). Immutable.
class StringCatalog {
public:
    /// A file that cannot be read is left out.
    explicit StringCatalog(const std::filesystem::path& folder);

    /// The text with its placeholders unfilled: for the locale's region, else its language, else in English, else the
    /// key itself.
    std::string format(std::string_view key, const Locale& locale, std::optional<std::int64_t> count = {}) const;

    /// Replaces "%@" and "%lld" by the arguments in turn, and "%2$@" by the second. Arguments are never scanned.
    static std::string fill(std::string_view format, const std::vector<std::string>& arguments);

private:
    using Variants = std::map<std::string, std::string>;
    using Table = std::map<std::string, Variants, std::less<>>;

    static Table readTable(const std::filesystem::path& file);

    std::map<std::string, Table> tablesByLanguage_;
};

}  // namespace quellio
