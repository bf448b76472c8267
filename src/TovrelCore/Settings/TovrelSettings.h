#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Privacy/PrivacyFilter.h"
#include "TovrelCore/Settings/PasteDestination.h"
#include "TovrelCore/Settings/RetentionPeriod.h"
#include "TovrelCore/Shortcuts/ShortcutConfig.h"

namespace quellio {

/// Every setting of the user, as one plain value. `TovrelSettings{}` is the default.
struct TovrelSettings {
    static constexpr double kMinPanelHeight = 190;
    static constexpr double kMaxPanelHeight = 460;
    static constexpr double kDefaultPanelHeight = 328;
    static constexpr double kCompactModeThreshold = 255;

    bool openAtLogin = false;
    RetentionPeriod keepHistory = RetentionPeriod::oneMonth;
    bool alwaysPasteAsPlainText = false;
    PasteDestination pasteDestination = PasteDestination::activeApp;
    bool showMenuBarIcon = true;
    bool showToolbarTypeFilters = false;
    bool ignoreConfidential = true;
    bool ignoreTransient = true;
    bool ignoreUniversalClipboard = false;
    std::vector<std::string> ignoredAppBundleIDs = PrivacyFilter::defaultIgnoredBundleIDs();
    ShortcutConfig shortcuts{};
    /// In points. Whoever sets it passes it through `clampedPanelHeight`.
    double panelHeight = kDefaultPanelHeight;
    bool hasCompletedOnboarding = false;
    bool automaticUpdateChecks = false;
    /// Absent until the user has chosen.
    std::optional<bool> shareUsageStatistics{};

    static double clampedPanelHeight(double height);
    bool isCompactMode() const { return panelHeight < kCompactModeThreshold; }
    PrivacyFilter makePrivacyFilter(PauseState pauseState) const;

    std::string toJson() const;
    /// Missing and null keys take their defaults and unknown keys are ignored, so that older and newer documents
    /// read. Throws a `std::runtime_error` for malformed JSON, a value of the wrong type or an unknown choice.
    static TovrelSettings fromJson(std::string_view document);

    bool operator==(const TovrelSettings&) const = default;
};

}  // namespace quellio
