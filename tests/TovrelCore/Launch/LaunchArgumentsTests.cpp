#include <gmock/gmock.h>

#include "TovrelCore/Launch/LaunchArguments.h"

namespace quellio {
namespace {

TEST(LaunchArguments, AFlagTakesTheNextArgumentWhateverItIs) {
    EXPECT_EQ(LaunchArguments::parse({"q", "--generate-icon", "--smoke-test"}).iconsetDirectory, "--smoke-test");
    EXPECT_EQ(LaunchArguments::parse({"q", "--generate-icon"}).iconsetDirectory, std::nullopt);
    EXPECT_EQ(LaunchArguments::parse({"q", "--demo-store", "a", "--demo-store", "b"}).demoStore, "a");
    EXPECT_EQ(LaunchArguments::parse({"q", "--demo-store", "", "--demo-store", "b"}).demoStore, std::nullopt);
}

TEST(LaunchArguments, WhatIsNeitherAFlagNorItsValueIsAFile) {
    const auto arguments = LaunchArguments::parse(
        {"q", "--demo-store", "store", "--show-on-launch", "a:b 100%25.txt", "", "file:///home/My%20Backup"});
    EXPECT_THAT(arguments.files, testing::ElementsAre("a:b 100%25.txt", "/home/My Backup"));
}

}  // namespace
}  // namespace quellio
