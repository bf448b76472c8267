/*
 * Keeps the panel height in range and derives the privacy filter from the settings.
 */
#include "TovrelCore/Settings/TovrelSettings.h"

#include <algorithm>

namespace quellio {

// Both bounds are allowed: 100 becomes 190, and 500 becomes 460.
double TovrelSettings::clampedPanelHeight(double height) {
    return std::clamp(height, kMinPanelHeight, kMaxPanelHeight);
}

// The pause state is not a setting, so the caller supplies it.
PrivacyFilter TovrelSettings::makePrivacyFilter(PauseState pauseState) const {
    return {.ignoreConfidential = ignoreConfidential,
            .ignoreTransient = ignoreTransient,
            .ignoreUniversalClipboard = ignoreUniversalClipboard,
            .ignoredBundleIDs = {ignoredAppBundleIDs.begin(), ignoredAppBundleIDs.end()},
            .pauseState = pauseState};
}

}  // namespace quellio
