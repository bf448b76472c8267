// What one card costs to describe when its clip is huge. Titles, headlines and tokens read only the head of a clip,
// so their time must stay the same from 10 KiB to 10 MiB; the character count and the search must read it all, once.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelCore/Presentation/CodeSyntaxHighlighter.h"
#include "TovrelCore/Presentation/LinkCardPresentation.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelCore/Search/SearchHighlightMatcher.h"
#include "TovrelCore/Search/SearchQueryEngine.h"

namespace quellio {
namespace {

// Each shape repeats one piece of text, which `hugeText` looks up. A new shape needs an entry
// there and in `kShapes`: without the first its text would be just "a needle", without the second
// it would not be run.
enum class Shape { prose, oneWord, combiningMarks, invalidUtf8, nuls };

/// Text of about `bytes` bytes, ending in a word that a search can find.
std::string hugeText(Shape shape, std::size_t bytes) {
    // The combining marks all pile up on the leading "a", making one enormous character. The
    // invalid piece is the start of a three-byte UTF-8 sequence whose last byte never comes. The
    // NUL piece is built with a count because a plain "\0" literal would give an empty string, and
    // the loop below would never end.
    const std::pair<Shape, std::string> pieces[] = {{Shape::prose, "quarterly { report "},
                                                    {Shape::oneWord, "x"},
                                                    {Shape::combiningMarks, "\u0301\u0323"},
                                                    {Shape::invalidUtf8, "\xE2\x82"},
                                                    {Shape::nuls, std::string(1, '\0')}};
    std::string text = "a";
    for (const auto& [kind, piece] : pieces) {
        if (kind != shape) continue;
        while (text.size() < bytes) text += piece;
    }
    // The word stands at the very end, so a search has to pass over everything before it. The
    // result is slightly longer than asked: for 10,240 bytes of prose, 539 pieces of 19 bytes
    // after the "a" make 10,242, and this adds 7.
    return text + " needle";
}

const ClipItem& hugeClip(const benchmark::State& state, Shape shape, ClipKind kind) {
    // Clips are kept until the program ends, since the library may call a benchmark several times
    // while it settles on an iteration count. References handed out stay valid because a
    // `std::map` does not move its elements when others are added.
    static std::map<std::tuple<Shape, ClipKind, std::int64_t>, ClipItem> made;
    const auto key = std::tuple(shape, kind, state.range(0));
    if (const auto found = made.find(key); found != made.end()) return found->second;
    std::string content = hugeText(shape, static_cast<std::size_t>(state.range(0)));
    ClipItem clip{.kind = kind, .plainText = content};
    // The whole clip is replaced, so the huge text is then only in `ocrText` and `plainText` is
    // left at its default.
    if (kind == ClipKind::image) clip = {.kind = kind, .filePaths = {"/tmp/Screenshot_1.png"}, .ocrText = content};
    // `emplace` returns the new address, which is then copied, so both fields hold the same huge
    // string.
    if (kind == ClipKind::link) clip.plainText = clip.urlString.emplace("https://example.com/" + content);
    return made.emplace(key, std::move(clip)).first->second;
}

void titles(benchmark::State& state, Shape shape, ClipKind kind) {
    const ClipItem& clip = hugeClip(state, shape, kind);
    for ([[maybe_unused]] auto iteration : state) {
        // The results are not used otherwise, and without `DoNotOptimize` the compiler could drop
        // the work being timed.
        benchmark::DoNotOptimize(SmartClipTitle::cardHeaderTitle(clip));
        benchmark::DoNotOptimize(SmartClipTitle::accessibilityTitle(clip));
        // Left out for text clips, so their figure covers two calls, while those for images and
        // links cover three.
        if (kind != ClipKind::text) benchmark::DoNotOptimize(clip.metadataSummary());
    }
}

void codeTokens(benchmark::State& state, Shape shape) {
    const ClipItem& clip = hugeClip(state, shape, ClipKind::text);
    for ([[maybe_unused]] auto iteration : state)
        benchmark::DoNotOptimize(CodeSyntaxHighlighter::tokenize(clip.plainText));
}

void linkCard(benchmark::State& state, Shape shape) {
    const ClipItem& clip = hugeClip(state, shape, ClipKind::link);
    // The dereference relies on `hugeClip` having filled `urlString`, which it does only for
    // `ClipKind::link`.
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(LinkCardPresentation(*clip.urlString));
}

/// Reads the whole text once, for its character count.
void textCard(benchmark::State& state, Shape shape) {
    const ClipItem& clip = hugeClip(state, shape, ClipKind::text);
    for ([[maybe_unused]] auto iteration : state) {
        benchmark::DoNotOptimize(CardTextPresentation(clip.plainText, Locale::current()));
    }
    // Counts the nominal size for each iteration, not the few bytes by which the text exceeds it.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

/// Reads the whole text once per keystroke, as the filter must.
void searchOneClip(benchmark::State& state, Shape shape) {
    // The index is built before the loop, so only the filtering is timed. It holds a single clip,
    // whose match lies at its end.
    const SearchIndex index(std::vector{makeClipRef(hugeClip(state, shape, ClipKind::text))});
    for ([[maybe_unused]] auto iteration : state) {
        benchmark::DoNotOptimize(SearchQueryEngine::filter(index, {.text = "needle"}, Date{}, {}));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void highlights(benchmark::State& state, Shape shape) {
    const ClipItem& clip = hugeClip(state, shape, ClipKind::text);
    for ([[maybe_unused]] auto iteration : state) {
        benchmark::DoNotOptimize(SearchHighlightMatcher::nsRanges(clip.plainText, "needle"));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void clipSizes(benchmark::internal::Benchmark* benchmark) {
    // 10,240 and 10,485,760 bytes, a factor of 1024. The benchmarks read the value back as
    // `state.range(0)`.
    benchmark->Arg(10 << 10)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);
}

constexpr std::pair<const char*, Shape> kShapes[] = {{"prose", Shape::prose},
                                                     {"oneWord", Shape::oneWord},
                                                     {"combiningMarks", Shape::combiningMarks},
                                                     {"invalidUtf8", Shape::invalidUtf8},
                                                     {"nuls", Shape::nuls}};

// The initialiser registers everything during static initialisation, before `main` looks for
// benchmarks to run. Eight entries for each of five shapes at two sizes make 80 runs.
const bool kRegistered = [] {
    for (const auto& [name, shape] : kShapes) {
        // The extra arguments reach the function after the state and the shape, which is how
        // `titles` gets its kind. The name ends in the shape, and the library appends the size, as
        // in "titles/text/prose/10240".
        const auto add = [&](const std::string& what, auto function, auto... arguments) {
            benchmark::RegisterBenchmark((what + "/" + name).c_str(), function, shape, arguments...)->Apply(clipSizes);
        };
        add("titles/text", titles, ClipKind::text);
        add("titles/screenshotWithRecognisedText", titles, ClipKind::image);
        add("titles/link", titles, ClipKind::link);
        add("codeTokens", codeTokens);
        add("linkCard", linkCard);
        add("textCard", textCard);
        add("searchOneClip", searchOneClip);
        add("highlights", highlights);
    }
    return true;
}();

}  // namespace
}  // namespace quellio
