#pragma once

#include <string>
#include <string_view>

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

/// The processor architecture that this build is made for, as "x86_64" or "arm64".
constexpr std::string_view kBuildArchitecture =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "arm64";
#else
    "unknown";
#endif

}  // namespace quellio
