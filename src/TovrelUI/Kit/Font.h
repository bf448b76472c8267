#pragma once

#include <QFont>

namespace quellio {

enum class FontWeight { regular = 400, medium = 500, semibold = 600, bold = 700 };
enum class FontDesign { standard, monospaced };

/// One of the program's two typefaces at a size in logical pixels. Sizes such as 11.5 are real, which a `QFont` cannot
/// express: draw with `TextLayout` to get them.
struct Font {
    qreal size = 13;
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::standard;

    static constexpr Font system(qreal size, FontWeight weight = FontWeight::regular) {
        return {size, weight, FontDesign::standard};
    }
    static constexpr Font monospaced(qreal size, FontWeight weight = FontWeight::regular) {
        return {size, weight, FontDesign::monospaced};
    }
    constexpr Font withWeight(FontWeight newWeight) const { return {size, newWeight, design}; }

    /// The height of one line, in whole pixels. It is the same for every script, so that emoji do not push lines apart.
    qreal lineHeight() const;
    /// The distance from the top of a line to its baseline, which centres capitals in the line.
    qreal baseline() const;
    /// This font at `magnification` times its size, rounded to whole pixels: for Qt's own editors and menus.
    QFont toQFont(qreal magnification = 1) const;
    /// Only what sets emoji in colour, and shaped, so that joined emoji and flags stay whole: for runs of emoji in any
    /// font, since the typefaces draw some emoji, and the joiner between two, in black and white.
    static QFont emojiFace();

    bool operator==(const Font&) const = default;
};

/// The named sizes of forms and dialogs.
namespace TextStyle {
inline constexpr Font kLargeTitle = Font::system(26);
inline constexpr Font kTitle = Font::system(22);
inline constexpr Font kTitle2 = Font::system(17);
inline constexpr Font kTitle3 = Font::system(15);
inline constexpr Font kHeadline = Font::system(13, FontWeight::bold);
inline constexpr Font kBody = Font::system(13);
inline constexpr Font kCallout = Font::system(12);
inline constexpr Font kSubheadline = Font::system(11.5);
inline constexpr Font kCaption = Font::system(10.5);
inline constexpr Font kCaption2 = Font::system(10);
}  // namespace TextStyle

}  // namespace quellio
