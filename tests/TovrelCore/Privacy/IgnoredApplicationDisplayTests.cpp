#include <gmock/gmock.h>

#include "TovrelCore/Privacy/IgnoredApplicationDisplay.h"

namespace quellio {
namespace {

TEST(IgnoredApplicationDisplay, NamesAnIdentifierByItsMostTellingSegment) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"com.example.superapp", "Superapp"},
        {"com.vendor.tool.desktop", "Tool"},
        {"net.vendor.Client", "Vendor"},
        {"com.Vendor.ToolApp", "ToolApp"},
        {"vendor.app", "App"},
        {"tool", "Tool"},
        {"...", "..."},
        {"a..b", "B"},
        {"org.example.ßtool", "SStool"},
    };
    for (const auto& [identifier, name] : cases) {
        EXPECT_EQ(IgnoredApplicationDisplay::fallbackDisplayName(identifier), name) << identifier;
    }
}

TEST(IgnoredApplicationDisplay, KnowsThePasswordManagersInAnyLetterCase) {
    EXPECT_EQ(IgnoredApplicationDisplay::knownName("COM.BITWARDEN.DESKTOP"), "Bitwarden");
    EXPECT_EQ(IgnoredApplicationDisplay::knownName("org.keepassxc.KeePassXC"), "KeePassXC");
    EXPECT_EQ(IgnoredApplicationDisplay::knownName("org.example.Editor"), std::nullopt);
}

}  // namespace
}  // namespace quellio
