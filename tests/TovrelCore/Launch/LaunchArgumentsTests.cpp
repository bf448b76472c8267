/*
 * Fixes how LaunchArguments::parse sorts a command line into flags, their values and files to
 * open, and which mistake it reports. The first argument is the program name and is never taken
 * for a file.
 */
#include <gmock/gmock.h>

#include "TovrelCore/Launch/LaunchArguments.h"

namespace quellio {
namespace {

TEST(LaunchArguments, AFlagTakesTheNextArgumentWhateverItIs) {
    EXPECT_EQ(LaunchArguments::parse({"q", "--generate-icon", "--smoke-test"}).iconsetDirectory, "--smoke-test");
    EXPECT_EQ(LaunchArguments::parse({"q", "--generate-icon"}).iconsetDirectory, std::nullopt);
    // The first occurrence decides even if its value is empty: in the next case b does not step
    // in.
    EXPECT_EQ(LaunchArguments::parse({"q", "--demo-store", "a", "--demo-store", "b"}).demoStore, "a");
    EXPECT_EQ(LaunchArguments::parse({"q", "--demo-store", "", "--demo-store", "b"}).demoStore, std::nullopt);
}

TEST(LaunchArguments, WhatIsNeitherAFlagNorItsValueIsAFile) {
    // Plain names stay as typed, so %25 survives, while the file URL is decoded and the empty
    // argument dropped.
    const auto arguments = LaunchArguments::parse(
        {"q", "--demo-store", "store", "--show-on-launch", "a:b 100%25.txt", "", "file:///home/My%20Backup"});
    EXPECT_THAT(arguments.files, testing::ElementsAre("a:b 100%25.txt", "/home/My Backup"));
}

TEST(LaunchArguments, NamesTheFirstFlagThatItDoesNotKnowOrThatLacksItsValue) {
    const std::string seeHelp = "; see quellio --help";
    // --unknown passes because it is the value of --demo-store. A missing value is a mistake for
    // --demo-store but not for --generate-icon.
    const std::pair<std::vector<std::string>, std::optional<std::string>> cases[] = {
        {{"q", "--show-on-launch", "--demo-store", "--unknown", "notes.txt"}, std::nullopt},
        {{"q", "--generate-icon"}, std::nullopt},
        {{"q", "--Help", "--demo-store"}, "Quellio does not know the flag --Help" + seeHelp},
        {{"q", "--demo-store=store"}, "Quellio does not know the flag --demo-store=store" + seeHelp},
        {{"q", "-"}, "Quellio does not know the flag -" + seeHelp},
        {{"q", "--show-on-launch", "--demo-store"}, "Quellio needs a value after --demo-store" + seeHelp},
    };
    for (const auto& [arguments, mistake] : cases) {
        EXPECT_EQ(LaunchArguments::parse(arguments).mistake, mistake) << testing::PrintToString(arguments);
    }
}

}  // namespace
}  // namespace quellio
