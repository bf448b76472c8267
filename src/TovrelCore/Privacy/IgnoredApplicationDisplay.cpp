#include "TovrelCore/Privacy/IgnoredApplicationDisplay.h"

#include <array>
#include <utility>
#include <vector>

#include "TovrelCore/Base/Text.h"

namespace quellio::IgnoredApplicationDisplay {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kKnownNames = {{
    {"com.apple.passwords", "Passwords"},
    {"com.apple.keychainaccess", "Keychain Access"},
    {"com.1password.1password", "1Password"},
    {"com.agilebits.onepassword7", "1Password 7"},
    {"com.bitwarden.desktop", "Bitwarden"},
    {"com.dashlane.dashlane", "Dashlane"},
    {"com.dashlane.dashlanephonefinal", "Dashlane"},
    {"org.keepassxc.keepassxc", "KeePassXC"},
    {"com.keepassxc.keepassxc", "KeePassXC"},
    {"com.lastpass.lastpass", "LastPass"},
    {"com.nordpass.macos.nordpass", "NordPass"},
    {"me.proton.pass.electron", "Proton Pass"},
    {"com.proton.pass.mac", "Proton Pass"},
    {"in.sinew.enpass-desktop", "Enpass"},
    // The desktop's own keyrings, which the list also starts with.
    {"org.gnome.seahorse.application", "Passwords and Keys"},
    {"org.kde.kwalletmanager5", "KWalletManager"},
}};

constexpr std::array<std::string_view, 7> kGenericSuffixSegments = {"desktop",  "app",    "mac",   "macos",
                                                                    "electron", "client", "helper"};

}  // namespace

std::optional<std::string> knownName(std::string_view bundleID) {
    const std::string lower = text::lowercased(bundleID);
    for (const auto& [identifier, name] : kKnownNames) {
        if (identifier == lower) return std::string(name);
    }
    return std::nullopt;
}

std::string fallbackDisplayName(std::string_view bundleID) {
    std::vector<std::string_view> segments;
    for (std::size_t start = 0; start <= bundleID.size();) {
        const std::size_t end = std::min(bundleID.find('.', start), bundleID.size());
        if (end > start) segments.push_back(bundleID.substr(start, end - start));
        start = end + 1;
    }
    if (segments.empty()) return std::string(bundleID);

    std::string_view candidate = segments.back();
    const bool isGeneric =
        std::ranges::find(kGenericSuffixSegments, text::lowercased(candidate)) != kGenericSuffixSegments.end();
    if (segments.size() >= 3 && isGeneric) candidate = segments[segments.size() - 2];

    if (candidate != text::lowercased(candidate)) return std::string(candidate);
    // The first code point, whose capital may be longer than itself.
    std::size_t firstLength = 1;
    while (firstLength < candidate.size() && (static_cast<unsigned char>(candidate[firstLength]) & 0xC0) == 0x80) {
        ++firstLength;
    }
    return text::uppercased(candidate.substr(0, firstLength)) + std::string(candidate.substr(firstLength));
}

}  // namespace quellio::IgnoredApplicationDisplay
