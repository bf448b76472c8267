/*
 * Asks the mapper for the quick paste slot of each key code from 0 to 127 and compares the
 * collected table, so an unexpected code fails as well as a missing one.
 */
#include <gtest/gtest.h>

#include <map>

#include "TovrelCore/Shortcuts/ShortcutKeyMapper.h"

namespace quellio {
namespace {

TEST(ShortcutKeyMapper, OnlyTheDigitsOneToNineHaveASlot) {
    std::map<int, std::vector<int>> keysBySlot;
    for (std::uint16_t keyCode = 0; keyCode < 128; ++keyCode) {
        if (const auto slot = ShortcutKeyMapper::quickPasteSlot(keyCode)) keysBySlot[*slot].push_back(keyCode);
    }
    // Codes do not rise with the digits: slot 5 has 23 and slot 6 has 22.
    const std::map<int, std::vector<int>> expected = {{1, {18, 83}}, {2, {19, 84}}, {3, {20, 85}},
                                                      {4, {21, 86}}, {5, {23, 87}}, {6, {22, 88}},
                                                      {7, {26, 89}}, {8, {28, 91}}, {9, {25, 92}}};
    EXPECT_EQ(keysBySlot, expected);
}

}  // namespace
}  // namespace quellio
