#pragma once

#include <optional>
#include <string_view>

#include <QIcon>

#include "TovrelPlatform/Appearance/SystemAppearance.h"

namespace quellio {

/// The status item's image: a symbol, or with none the drawn glyph, in the colour of the appearance's text with a thin
/// halo of the other colour, so that it stays legible on a light or a dark panel whatever the theme says. Main thread.
QIcon statusItemIcon(std::optional<std::string_view> symbolName,
                     const SystemAppearance& appearance = SystemAppearance::current());

}  // namespace quellio
