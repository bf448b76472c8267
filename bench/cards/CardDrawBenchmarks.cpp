// The cost of drawing one card's face, which must not grow with the length of the clip: a clip of 10 MiB on one line
// should cost what a short clip that fills the card does. The presentation of a clip's text is worked out once by the
// model, so it is made before the measurement, as the strip hands it over.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <QApplication>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelUI/Cards/ClipCardRenderer.h"
#include "TovrelUI/Kit/TextLayout.h"

namespace quellio {
namespace {

constexpr Date kNow{1'800'000'000};

std::string textOfLength(std::size_t length, bool hasSpaces) {
    const std::string words = hasSpaces ? "The quick brown fox jumps over the lazy dog. " : "x";
    std::string text;
    while (text.size() < length) text += words;
    return text.substr(0, length);
}

void drawFace(benchmark::State& state, bool hasSpaces) {
    ClipItem clip{.plainText = textOfLength(static_cast<std::size_t>(state.range(0)), hasSpaces), .createdAt = kNow};
    const ClipCardConfiguration config{.item = std::make_shared<const ClipItem>(clip),
                                       .textPresentation = CardTextPresentation(clip.plainText, Locale::current()),
                                       .referenceDate = kNow + 60};
    for (auto _ : state) benchmark::DoNotOptimize(ClipCardRenderer::renderChrome(config, {256, 224}, 2));
}

void drawProseFace(benchmark::State& state) {
    drawFace(state, true);
}

void drawOneWordFace(benchmark::State& state) {
    drawFace(state, false);
}

/// Setting the snippet alone, without painting it.
void layOutSnippet(benchmark::State& state) {
    const QString snippet = QString::fromStdString(textOfLength(static_cast<std::size_t>(state.range(0)), true));
    const TextAttributes attributes{
        .font = Font::system(12.5), .lineBreak = LineBreak::wordWrap, .maxLines = 8, .lineSpacing = 2};
    for (auto _ : state) benchmark::DoNotOptimize(TextLayout(snippet, attributes, {232, 144}).lineCount());
}

BENCHMARK(layOutSnippet)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawProseFace)->Arg(12)->Arg(400)->Arg(1000)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawOneWordFace)->Arg(12)->Arg(1000)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quellio

int main(int argc, char** argv) {
    // Fonts and painting need an application, not a screen.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
