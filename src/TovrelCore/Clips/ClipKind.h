#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quellio {

/// What a clip is. Code is not a kind: it is recognised from the text.
enum class ClipKind { text, richText, link, image, file, color };

/// In the order of the panel's kind filters.
inline constexpr std::array kAllClipKinds = {ClipKind::text,  ClipKind::richText, ClipKind::link,
                                             ClipKind::image, ClipKind::file,     ClipKind::color};

/// The name that the database and JSON hold.
std::string_view rawValue(ClipKind kind);
std::optional<ClipKind> clipKindFromRawValue(std::string_view raw);

std::string_view displayName(ClipKind kind);
/// The name of the kind's symbol.
std::string_view systemImage(ClipKind kind);

}  // namespace quellio
