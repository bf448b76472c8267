#include "TovrelUI/Kit/Font.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

namespace quellio {
namespace {

constexpr qreal kLineHeightPerSize = 1.19;
constexpr qreal kCapHeightPerSize = 0.73;  // true of both typefaces

const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
// Text is drawn into transparent bitmaps, where coloured subpixel fringes cannot work.
constexpr QFont::StyleStrategy kStrategy = QFont::NoSubpixelAntialias;

QFont makeFace(const QString& family, QFont::StyleHint fallback, int extraStrategy) {
    QFont face;
    // Named here, or the system's first fallback would draw emoji in black and white.
    face.setFamilies({family, kEmojiFamily});
    face.setStyleHint(fallback, static_cast<QFont::StyleStrategy>(kStrategy | extraStrategy));
    face.setHintingPreference(QFont::PreferNoHinting);
    return face;
}

const QFont& faceOf(FontDesign design) {
    static const QFont standard = makeFace(QStringLiteral("Inter"), QFont::SansSerif, 0);
    // Unshaped, so that copied code shows "!=" and not the typeface's ligature for it.
    static const QFont monospaced =
        makeFace(QStringLiteral("JetBrains Mono"), QFont::Monospace, QFont::PreferNoShaping);
    return design == FontDesign::monospaced ? monospaced : standard;
}

}  // namespace

qreal Font::lineHeight() const {
    return std::ceil(size * kLineHeightPerSize);
}

qreal Font::baseline() const {
    return (lineHeight() + size * kCapHeightPerSize) / 2;
}

QFont Font::toQFont(qreal magnification) const {
    QFont font = faceOf(design);
    font.setPixelSize(std::max(1, qRound(size * magnification)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont Font::emojiFace() {
    QFont face;
    face.setFamilies({kEmojiFamily});
    // Without merging: the emoji face has no glyph for the emoji selector, and another face's for it would split
    // "1️⃣" or "🏳️‍🌈" into pieces shaped apart, which cannot join into one glyph. The shaper hides the
    // selector itself.
    face.setStyleStrategy(static_cast<QFont::StyleStrategy>(kStrategy | QFont::NoFontMerging));
    return face;
}

}  // namespace quellio
