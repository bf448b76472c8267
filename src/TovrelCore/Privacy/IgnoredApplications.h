#pragma once

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "TovrelCore/Base/Text.h"

namespace quellio {

/// Case is ignored, and an application without an identifier never is.
inline bool isIgnoredApplication(const std::optional<std::string>& bundleID, const std::set<std::string>& ignored) {
    if (!bundleID) return false;
    const std::string wanted = text::lowercased(*bundleID);
    return std::ranges::any_of(ignored, [&](const std::string& each) { return text::lowercased(each) == wanted; });
}

}  // namespace quellio
