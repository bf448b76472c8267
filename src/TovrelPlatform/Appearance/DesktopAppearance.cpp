/*
 * Builds one appearance from three sources, the weakest first: the palette saved at construction,
 * then XSETTINGS, then the portal. Each later source overwrites only the options it has a say in.
 * `read` starts from the saved palette each time, so an option that a source withdraws falls back
 * to the weaker one.
 */
#include "TovrelPlatform/Appearance/DesktopAppearance.h"

#include <QGuiApplication>
#include <QPalette>

#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

constexpr char kStandardGroup[] = "org.freedesktop.appearance";
constexpr char kGnomeGroup[] = "org.gnome.desktop.interface";

// The order matters: the portal's number is cast straight to this type, with 1 for dark and 2 for
// light. An absent setting converts to 0, no preference.
enum class ColorScheme { noPreference, dark, light };

SystemAppearance appearanceOf(const QPalette& palette) {
    // What Qt uses when the desktop has no say; it is nobody's choice.
    constexpr QRgb kBuiltInHighlight = qRgb(48, 140, 198);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    // Dark means that the window is darker than its text: a lightness of 50 under text of 240 is
    // dark.
    return {.isDark = palette.window().color().lightness() < palette.windowText().color().lightness(),
            .accentColor = highlight.rgb() == kBuiltInHighlight ? std::nullopt : std::optional(highlight)};
}

}  // namespace

DesktopAppearance::DesktopAppearance(const QDBusConnection& sessionBus, const std::function<void()>& onChanged)
    : ofPalette_(appearanceOf(QGuiApplication::palette())),
      xSettings_(onChanged),
      portal_(sessionBus, {kStandardGroup, kGnomeGroup}, onChanged) {}

SystemAppearance DesktopAppearance::read() const {
    SystemAppearance appearance = ofPalette_;
    applyXSettings(appearance);
    applyPortal(appearance);
    return appearance;
}

void DesktopAppearance::applyXSettings(SystemAppearance& appearance) const {
    if (const auto themeName = xSettings_.value<std::string>("Net/ThemeName")) {
        const QString theme = toQt(*themeName).toLower();
        // A theme name settles both options, also to false. "Adwaita-dark" is dark only;
        // "HighContrastInverse" is dark with more contrast.
        appearance.isDark = theme.contains("dark") || theme.contains("inverse");
        appearance.increaseContrast = theme.contains("highcontrast");
    }
    if (const auto animates = xSettings_.value<std::int32_t>("Gtk/EnableAnimations")) {
        appearance.reduceMotion = *animates == 0;
    }
}

void DesktopAppearance::applyPortal(SystemAppearance& appearance) const {
    // For each of the standard settings, 0 means that the user has no preference.
    const auto scheme = static_cast<ColorScheme>(portal_.value(kStandardGroup, "color-scheme").toInt());
    if (scheme == ColorScheme::dark || scheme == ColorScheme::light) appearance.isDark = scheme == ColorScheme::dark;
    if (const QVariant accent = portal_.value(kStandardGroup, "accent-color"); accent.typeId() == QMetaType::QColor) {
        appearance.accentColor = accent.value<QColor>();
    }
    // This only switches contrast on; any other value leaves what the theme name gave.
    if (portal_.value(kStandardGroup, "contrast").toInt() == 1) appearance.increaseContrast = true;
    // Validity is checked first because an absent setting would convert to false and read as "no
    // animations".
    if (const QVariant animates = portal_.value(kGnomeGroup, "enable-animations"); animates.isValid()) {
        appearance.reduceMotion = !animates.toBool();
    }
    // Stands last so that a request for less motion wins even when GNOME's animations are enabled.
    if (portal_.value(kStandardGroup, "reduced-motion").toInt() == 1) appearance.reduceMotion = true;
}

}  // namespace quellio
