/*
 * Measures how much memory the process gives back after it frees blocks, by the kernel's own
 * figure for its anonymous pages. Each test first sets the allocator up, writes to its blocks so
 * that their pages count, and then compares a later sample with an earlier one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TovrelPlatform/Memory/ProcessMemory.h"

namespace quellio {
namespace {

// The figure is in KiB; -1 means that the line was not found.
std::int64_t residentAnonymousKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("RssAnon:")) return std::stoll(line.substr(line.find_first_of("0123456789")));
    }
    return -1;
}

TEST(ProcessMemory, GivesBackThePagesOfFreedBlocksAmidThoseStillInUse) {
    processMemory::returnLargeBlocksWhenFreed();
    constexpr std::size_t kBlockBytes = 4096;
    constexpr int kBlocks = 16384;  // 64 MiB
    std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
    for (auto& block : blocks) {
        block = std::make_unique<char[]>(kBlockBytes);
        auto* bytes = static_cast<volatile char*>(block.get());
        // Volatile writes cannot be dropped by the optimizer, so the pages really become resident.
        for (std::size_t offset = 0; offset < kBlockBytes; offset += 512) bytes[offset] = 1;
    }
    // One block of every 64 stays, so that freeing the others cannot simply shorten the heap.
    std::vector<std::unique_ptr<char[]>> kept;
    for (int index = 0; index < kBlocks; index += 64) kept.push_back(std::move(blocks[index]));
    blocks.clear();
    const std::int64_t held = residentAnonymousKiB();
    ASSERT_GT(held, 0);

    processMemory::returnFreedMemory();
    // 16384 blocks less the 256 kept are 16128, or 63 MiB, of which more than 32 MiB must go back.
    EXPECT_LT(residentAnonymousKiB(), held - 32 * 1024);
    EXPECT_EQ(kept.size(), 256u);
}

TEST(ProcessMemory, KeepsTheFreedTopOfTheHeapForTheNextBlocksUntilToldToGiveItBack) {
    processMemory::returnLargeBlocksWhenFreed();
    // Memory left free earlier goes back first, so that it does not blur the figures below.
    processMemory::returnFreedMemory();
    constexpr std::size_t kBlockBytes = 1 << 20;  // below the size that has a block of its own
    std::vector<std::unique_ptr<char[]>> blocks(16);
    for (auto& block : blocks) {
        block = std::make_unique<char[]>(kBlockBytes);
        auto* bytes = static_cast<volatile char*>(block.get());
        for (std::size_t offset = 0; offset < kBlockBytes; offset += 512) bytes[offset] = 1;
    }
    const std::int64_t held = residentAnonymousKiB();
    while (!blocks.empty()) blocks.pop_back();  // the newest first, as painting drops its bitmaps
    // Of the 16 MiB freed, less than 4 may go unasked; after the call below more than 12 must be
    // gone.
    EXPECT_GT(residentAnonymousKiB(), held - 4 * 1024) << "the pages went back and will be faulted in again";

    processMemory::returnFreedMemory();
    EXPECT_LT(residentAnonymousKiB(), held - 12 * 1024);
}

}  // namespace
}  // namespace quellio
