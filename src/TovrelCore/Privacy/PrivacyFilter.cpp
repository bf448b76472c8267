#include "TovrelCore/Privacy/PrivacyFilter.h"

#include <algorithm>
#include <span>

#include "TovrelCore/Privacy/IgnoredApplications.h"

namespace quellio {
namespace {

std::optional<std::string> firstMarkerAmong(std::span<const std::string_view> markers,
                                            const std::set<std::string>& types) {
    for (const std::string_view marker : markers) {
        if (std::string name(marker); types.contains(name)) return name;
    }
    return std::nullopt;
}

}  // namespace

bool PrivacyFilter::marksSecret(const std::set<std::string>& pasteboardTypeIdentifiers) {
    return firstMarkerAmong(kConfidentialTypeIdentifiers, pasteboardTypeIdentifiers) ||
           firstMarkerAmong(kTransientTypeIdentifiers, pasteboardTypeIdentifiers);
}

const std::vector<std::string>& PrivacyFilter::defaultIgnoredBundleIDs() {
    static const std::vector<std::string> identifiers = {
        "com.1password.1password", "com.agilebits.onepassword7",     "com.bitwarden.desktop",
        "org.keepassxc.KeePassXC", "org.gnome.seahorse.Application", "org.kde.kwalletmanager5",
    };
    return identifiers;
}

std::optional<CaptureRejectionReason> PrivacyFilter::rejectionReason(
    const std::set<std::string>& pasteboardTypeIdentifiers, const std::optional<std::string>& sourceAppBundleID,
    Date at) const {
    using enum CaptureRejectionReason::Kind;
    if (pauseState.isPaused(at)) return CaptureRejectionReason{paused};
    if (ignoreConfidential) {
        const auto marker = firstMarkerAmong(kConfidentialTypeIdentifiers, pasteboardTypeIdentifiers);
        if (marker) return CaptureRejectionReason{confidentialMarker, *marker};
    }
    if (ignoreTransient) {
        const auto marker = firstMarkerAmong(kTransientTypeIdentifiers, pasteboardTypeIdentifiers);
        if (marker) return CaptureRejectionReason{transientMarker, *marker};
    }
    if (ignoreUniversalClipboard &&
        pasteboardTypeIdentifiers.contains(std::string(kUniversalClipboardTypeIdentifier))) {
        return CaptureRejectionReason{remoteClipboard};
    }
    if (isIgnoredApplication(sourceAppBundleID, ignoredBundleIDs)) {
        return CaptureRejectionReason{ignoredApplication, *sourceAppBundleID};
    }
    return std::nullopt;
}

bool PrivacyFilter::shouldCapture(const std::set<std::string>& pasteboardTypeIdentifiers,
                                  const std::optional<std::string>& sourceAppBundleID, Date at) const {
    return !rejectionReason(pasteboardTypeIdentifiers, sourceAppBundleID, at);
}

}  // namespace quellio
