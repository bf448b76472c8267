#include "TovrelServices/Install/OriginalBundleLocator.h"

#include "TovrelCore/Install/AppLocationGuard.h"

namespace quellio::OriginalBundleLocator {

namespace fs = std::filesystem;

std::optional<fs::path> noOriginal(const fs::path&) {
    return std::nullopt;
}

fs::path resolve(const fs::path& bundle, const Lookup& translocatedOriginal, const Lookup& mountSource) {
    if (!AppLocationGuard::isTranslocated(bundle)) return bundle;
    for (const Lookup& lookup : {translocatedOriginal, mountSource}) {
        std::error_code ignored;
        const auto candidate = lookup(bundle);
        if (candidate && !AppLocationGuard::isTranslocated(*candidate) && fs::exists(*candidate, ignored)) {
            return *candidate;
        }
    }
    return bundle;
}

}  // namespace quellio::OriginalBundleLocator
