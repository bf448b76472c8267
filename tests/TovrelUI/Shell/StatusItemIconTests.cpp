/*
 * Draws the tray icon onto a plain dark and a plain light panel and measures how far it stands
 * out, for each listed symbol in both appearances.
 */
#include <gmock/gmock.h>

#include <QPainter>

#include "TovrelUI/Shell/StatusItemIcon.h"

namespace quellio {
namespace {

/// How far the lightness of the icon, drawn on `panel`, strays from the panel at most: 0 is invisible, 255 the most.
int contrastOn(const QIcon& icon, QColor panel) {
    constexpr int kTraySize = 22;
    QImage shown(kTraySize, kTraySize, QImage::Format_ARGB32);
    shown.fill(panel);
    QPainter painter(&shown);
    icon.paint(&painter, shown.rect());
    // Ending the painter completes the drawing before the pixels are read.
    painter.end();
    int most = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            most = std::max(most, std::abs(shown.pixelColor(x, y).lightness() - panel.lightness()));
        }
    }
    return most;
}

TEST(StatusItemIcon, EveryImageReadsOnALightAndADarkPanelInEitherAppearance) {
    // The panels have lightness 32 and 240, so one needs a pixel of at least 182 and the other one
    // of at most 90. No single opaque shade manages both, so an icon needs a light and a dark
    // part.
    constexpr int kLeastContrast = 150;
    const std::optional<std::string_view> images[] = {std::nullopt, "exclamationmark.triangle.fill",
                                                      "pause.circle.fill", "arrow.down.circle.fill"};
    for (const bool isDark : {false, true}) {
        for (const auto& symbol : images) {
            const QIcon icon = statusItemIcon(symbol, SystemAppearance{.isDark = isDark});
            const std::string name(symbol.value_or("glyph"));
            EXPECT_GE(contrastOn(icon, QColor(0x20, 0x20, 0x20)), kLeastContrast) << name << " dark=" << isDark;
            EXPECT_GE(contrastOn(icon, QColor(0xF0, 0xF0, 0xF0)), kLeastContrast) << name << " dark=" << isDark;
        }
    }
}

}  // namespace
}  // namespace quellio
