// The cost of composing a card's picture: shadow, surface, face and borders, with the face kept or drawn anew.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelUI/Cards/ClipCardNSView.h"
#include "TovrelUI/Cards/ClipCardRenderer.h"

namespace quellio {
namespace {

constexpr Date kNow{1'800'000'000};

/// Text clips load nothing from it.
TovrelStore& benchStore() {
    static QTemporaryDir folder;
    static TovrelStore store(std::filesystem::path(folder.path().toStdString()) / "Store");
    return store;
}

ClipCardConfiguration configOf(const std::string& text) {
    ClipItem clip{.plainText = text, .createdAt = kNow};
    return {.item = std::make_shared<const ClipItem>(clip),
            .textPresentation = CardTextPresentation(clip.plainText, Locale::current()),
            .referenceDate = kNow + 60};
}

void paintIntoStrip(ClipCardNSView& card, QImage& strip) {
    QPainter painter(&strip);
    card.paint(painter);
}

/// A card painted into a strip-sized bitmap once, then again after each `change` of its configuration.
template <typename Change>
void compose(benchmark::State& state, Change&& change) {
    const qreal scale = static_cast<qreal>(state.range(0));
    QImage strip(QSize(1280, 328) * scale, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(scale);
    strip.fill(Qt::transparent);
    ClipCardNSView card;
    card.setFrame({40, 40, 256, 224});
    ClipCardConfiguration config = configOf("The quick brown fox jumps over the lazy dog. Budget meeting at noon.");
    card.configure(config, benchStore());
    paintIntoStrip(card, strip);
    for (auto _ : state) {
        change(config);
        card.configure(config, benchStore());
        paintIntoStrip(card, strip);
    }
}

/// The face stays; selection alone changes, so the picture is composed again.
void composeWithKeptFace(benchmark::State& state) {
    compose(state, [](ClipCardConfiguration& config) { config.isSelected = !config.isSelected; });
}

/// A new query: a new face, as on every keystroke.
void composeWithNewFace(benchmark::State& state) {
    const std::string queries[] = {"b", "bu", "bud", "budg"};
    std::size_t next = 0;
    compose(state, [&](ClipCardConfiguration& config) {
        ClipCardRenderer::cache().removeAll();
        config.searchHighlightQuery = queries[next++ % 4];
    });
}

BENCHMARK(composeWithKeptFace)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(composeWithNewFace)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quellio
