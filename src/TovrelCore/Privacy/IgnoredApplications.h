#pragma once

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "TovrelCore/Base/Text.h"

namespace quellio {

/// Case is ignored, and an application without an identifier never is.
inline bool isIgnoredApplication(const std::optional<std::string>& bundleID, const std::set<std::string>& ignored) {
    return bundleID &&
           std::ranges::any_of(ignored, [&](auto& each) { return text::equalsIgnoringAsciiCase(each, *bundleID); });
}

}  // namespace quellio
