#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "TovrelCore/Usage/UsageFeature.h"

namespace quellio {

/// One thing that the usage statistics report. None has room for the content of a clip.
struct UsageEvent {
    struct FeatureUsed {
        static constexpr std::string_view kName = "app_feature_used";
        UsageFeature feature;
    };
    struct Crashed {
        static constexpr std::string_view kName = "$exception";
        std::optional<std::int64_t> signal{};
        std::optional<std::int64_t> exceptionType{};
        std::optional<std::int64_t> exceptionCode{};
    };
    struct FirstLaunch {
        static constexpr std::string_view kName = "app_first_launch";
    };
    struct PermissionGranted {
        static constexpr std::string_view kName = "app_permission_granted";
    };
    struct DailyActive {
        static constexpr std::string_view kName = "app_daily_active";
    };

    std::variant<FeatureUsed, Crashed, FirstLaunch, PermissionGranted, DailyActive> details;

    std::string_view name() const {
        return std::visit([](const auto& event) { return event.kName; }, details);
    }
};

/// The facts that go with every event.
struct UsageContext {
    std::string appVersion;
    std::string appBuild;
    std::string osVersion;
    /// Marks the events of a test run.
    std::optional<std::string> testTag{};

    bool operator==(const UsageContext&) const = default;
};

}  // namespace quellio
