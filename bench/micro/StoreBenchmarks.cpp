// The cost of one capture, rename, pin or recognised text in a history of a given length. Each should cost the same
// with 100 clips as with 100,000: a row is found by its id or its content hash, never by reading the history.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TovrelCore/Samples/SyntheticLargeHistory.h"
#include "TovrelCore/Store/TovrelStore.h"

namespace quellio {
namespace {

constexpr Date kNow{1'800'000'000};
constexpr std::uint64_t kSeed = 20261218;

// A store in a temporary folder of its own, filled once. The random name keeps two runs at the
// same time out of each other's files.
struct History {
    explicit History(std::size_t count)
        : folder(std::filesystem::temp_directory_path() / ("quellio-bench-" + Uuid::random().string())) {
        store = std::make_unique<TovrelStore>(folder);
        std::vector<ClipItem> items = SyntheticLargeHistory::makeItems(count, kNow, kSeed).items;
        // No picture files are written here, so the clips must not name any.
        for (ClipItem& item : items) item.imageFilename.reset();
        // The whole history goes in as one transaction instead of one for each clip.
        store->inTransaction([&] { store->upsertItems(items); });
        pinboard = store->createPinboard("Bench", PinboardColor::sky).id;
        ids.reserve(items.size());
        for (const ClipItem& item : items) ids.push_back(item.id);
    }
    ~History() {
        // The store has to go before its folder. Left to the member's own destruction, it would
        // outlive the files, because members are destroyed after this body. The error code keeps a
        // failed removal from throwing out of the destructor, which would end the program.
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Walks through the clips in turn and starts over at the end: with 100 ids, turn 250 gives the
    // one at index 50. The history must not be empty, or the remainder would divide by zero.
    Uuid someID(std::size_t turn) const { return ids[turn % ids.size()]; }

    std::filesystem::path folder;
    std::unique_ptr<TovrelStore> store;
    Uuid pinboard{};
    std::vector<Uuid> ids;
};

History& historyFor(const benchmark::State& state) {
    // Histories are shared by all benchmarks of a size and keep what earlier ones wrote. Their
    // folders are removed when the static map is destroyed at normal exit.
    static std::map<std::size_t, std::unique_ptr<History>> bySize;
    auto& history = bySize[static_cast<std::size_t>(state.range(0))];
    if (!history) history = std::make_unique<History>(static_cast<std::size_t>(state.range(0)));
    return *history;
}

void captureNewClip(benchmark::State& state) {
    History& history = historyFor(state);
    std::size_t turn = 0;
    for (auto _ : state) {
        // Making the clip and computing its hash lie inside the timed loop, so the figure includes
        // them.
        const ClipItem clip =
            ClipItem{.id = Uuid::random(), .plainText = "captured " + std::to_string(turn++), .createdAt = kNow}
                .withComputedHash();
        benchmark::DoNotOptimize(history.store->saveCapturedItem(clip));
    }
}

void renameClip(benchmark::State& state) {
    History& history = historyFor(state);
    std::size_t turn = 0;
    for (auto _ : state) {
        // The turn is part of the title, so a clip reached again gets a different one: with 100
        // clips, turn 100 replaces "Title 0" with "Title 100".
        history.store->renameItem(history.someID(turn), "Title " + std::to_string(turn));
        ++turn;
    }
}

void pinClip(benchmark::State& state) {
    History& history = historyFor(state);
    std::size_t turn = 0;
    for (auto _ : state) history.store->pinItems({history.someID(turn++)}, history.pinboard);
}

void storeRecognisedText(benchmark::State& state) {
    History& history = historyFor(state);
    std::size_t turn = 0;
    for (auto _ : state) history.store->updateItemOCRText(history.someID(turn++), "recognised words");
}

// The history grows a thousandfold between the two arguments, so a cost that depends on its length
// shows up when the two times are compared.
BENCHMARK(captureNewClip)->Arg(100)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(renameClip)->Arg(100)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(pinClip)->Arg(100)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(storeRecognisedText)->Arg(100)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quellio
