#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TovrelCore/Presentation/RGBColor.h"

/// The tests that turn a copied or typed text into a colour clip or a link clip.
namespace quellio::ColorCodeClassifier {

/// "#1A2B3C" for a text that is one six-digit code. Without the "#" it needs a letter, or it is just a number.
std::optional<std::string> canonicalHex(std::string_view text);
std::optional<RGBColor> rgbComponents(std::string_view hex);

/// The trimmed text when it is one http or https address and nothing else.
std::optional<std::string> looksLikeStandaloneURL(std::string_view text);

}  // namespace quellio::ColorCodeClassifier
