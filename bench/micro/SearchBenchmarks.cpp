// The cost of one keystroke in the search field. Filtering should never take more than three times the plain memmem
// pass that is measured beside it; the counter "timesMemmem" is that ratio.

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Samples/SyntheticLargeHistory.h"
#include "TovrelCore/Search/SearchQueryEngine.h"

namespace quellio {
namespace {

// Time and seed are fixed, so that each run builds its history from the same inputs and timings
// can be compared between runs.
constexpr Date kNow{1'800'000'000};
constexpr std::uint64_t kSeed = 20261218;

struct Corpus {
    explicit Corpus(std::size_t count)
        : clips(makeClipList(SyntheticLargeHistory::makeItems(count, kNow, kSeed).items)), index(*clips) {
        for (const ClipRef& clip : *clips) {
            // Joins the fields in which the filter is expected to find a word, lower-cased
            // beforehand, so that the plain pass has nothing to do but look. The line breaks keep
            // a word from matching across the end of one field and the start of the next.
            plainHaystacks.push_back(
                text::lowercased(text::concat(clip->plainText, "\n", clip->sourceAppName, "\n", displayName(clip->kind),
                                              "\n", clip->deviceName, "\n", clip->ocrText.value_or(""))));
        }
    }

    // Must stay above `index`, since members are initialised in the order of declaration and the
    // index is built from these clips.
    ClipList clips;
    SearchIndex index;
    std::vector<std::string> plainHaystacks;
};

Corpus& corpusFor(const benchmark::State& state) {
    static std::map<std::size_t, Corpus> bySize;
    const auto count = static_cast<std::size_t>(state.range(0));
    // The first `count` is the key and the second goes to the constructor, which runs only when
    // the size is new. All benchmarks of one size share this corpus.
    return bySize.try_emplace(count, count).first->second;
}

// Counts the clips that contain the word, not its occurrences, to be comparable with the number of
// clips the filter returns.
std::size_t memmemPass(const Corpus& corpus, const std::string& word) {
    std::size_t hits = 0;
    for (const std::string& haystack : corpus.plainHaystacks) {
        if (memmem(haystack.data(), haystack.size(), word.data(), word.size())) ++hits;
    }
    return hits;
}

void filterByWord(benchmark::State& state, const std::string& word) {
    const Corpus& corpus = corpusFor(state);
    double filterSeconds = 0;
    double memmemSeconds = 0;
    for ([[maybe_unused]] auto iteration : state) {
        // Both passes run back to back in each iteration, so that a change in the machine's speed
        // affects them alike and their ratio stays meaningful.
        const double start = monotonicSeconds();
        const std::size_t expected = memmemPass(corpus, word);
        const double middle = monotonicSeconds();
        const std::size_t hits = SearchQueryEngine::filter(corpus.index, {.text = word}, kNow, {}).clips.size();
        const double end = monotonicSeconds();

        // A fast filter with a different number of hits would be no result, so the run ends with
        // an error instead of a time.
        if (hits != expected) return state.SkipWithError("The filter and memmem found different clips.");
        // Only the filter's share is reported as the iteration's time. This works together with
        // `UseManualTime` in the registrations below.
        state.SetIterationTime(end - middle);
        state.counters["hits"] = static_cast<double>(hits);
        memmemSeconds += middle - start;
        filterSeconds += end - middle;
    }
    // A ratio of the totals over all iterations: 30 ms of filtering against 12 ms of memmem gives
    // 2.5.
    state.counters["timesMemmem"] = filterSeconds / memmemSeconds;
}

void buildIndex(benchmark::State& state) {
    const Corpus& corpus = corpusFor(state);
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(SearchIndex(*corpus.clips));
}

void indexOneCaptureAndOneDeletion(benchmark::State& state) {
    Corpus& corpus = corpusFor(state);
    for ([[maybe_unused]] auto iteration : state) {
        // Takes the first clip out of the index and puts it back, so one iteration costs two
        // updates and leaves the index with the clips it had. Later iterations and benchmarks on
        // the shared corpus depend on that.
        corpus.index.update(std::span(*corpus.clips).subspan(1));
        corpus.index.update(*corpus.clips);
    }
}

void historySizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(filterByWord, rare, "zephyr")->Apply(historySizes)->UseManualTime();
BENCHMARK_CAPTURE(filterByWord, occasional, "budget")->Apply(historySizes)->UseManualTime();
BENCHMARK_CAPTURE(filterByWord, common, "roadmap")->Apply(historySizes)->UseManualTime();
BENCHMARK_CAPTURE(filterByWord, firstLetter, "b")->Apply(historySizes)->UseManualTime();
BENCHMARK_CAPTURE(filterByWord, twoLetters, "bu")->Apply(historySizes)->UseManualTime();
BENCHMARK_CAPTURE(filterByWord, accented, "café")->Apply(historySizes)->UseManualTime();
/// Written only with a capital in the clips, so that the filter must lower-case what it reads.
BENCHMARK_CAPTURE(filterByWord, capitalised, "note")->Apply(historySizes)->UseManualTime();
// Can match through the display name of the clip's kind, which is part of the haystack too.
BENCHMARK_CAPTURE(filterByWord, kindName, "image")->Apply(historySizes)->UseManualTime();
BENCHMARK(buildIndex)->Apply(historySizes);
BENCHMARK(indexOneCaptureAndOneDeletion)->Apply(historySizes);

}  // namespace
}  // namespace quellio
