#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellio {

/// A link's address, split into the lines of its card. Host, query and fragment stay as they were written.
struct LinkCardPresentation {
    std::string host;
    std::string pathHeadline;
    std::optional<std::string> queryDetail;
    std::string schemeLabel;

    explicit LinkCardPresentation(std::string_view rawURL);

    bool operator==(const LinkCardPresentation&) const = default;
};

}  // namespace quellio
