#pragma once

#include <functional>

#include <QColor>

#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {

/// A colour that is looked up at each paint, so that it follows the appearance. Any of `SystemColors` is one.
using ColorRole = std::function<QColor(const SystemAppearance&)>;

inline QColor resolved(const ColorRole& role) {
    return role(SystemAppearance::current());
}

inline ColorRole fixedColor(const QColor& color) {
    return [color](const SystemAppearance&) { return color; };
}

/// `role` at one opacity in the dark appearance and at another in the light one.
inline ColorRole washOf(const ColorRole& role, qreal darkOpacity, qreal lightOpacity) {
    return [=](const SystemAppearance& appearance) {
        return faded(role(appearance), appearance.isDark ? darkOpacity : lightOpacity);
    };
}

/// White in the dark appearance and black in the light one, each at its own opacity.
inline ColorRole inkWash(qreal darkOpacity, qreal lightOpacity) {
    return [=](const SystemAppearance& appearance) { return ink(appearance.isDark, darkOpacity, lightOpacity); };
}

}  // namespace quellio
