#pragma once

#include <string>

namespace quellio {

/// The version of the running system: the distribution's release, as "12.5" for Debian 12.5. Any thread.
struct SystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    static SystemVersion current();
    /// "Debian GNU/Linux 12 (bookworm)"
    static std::string description();
    /// "12.5.0"
    std::string text() const;
};

}  // namespace quellio
