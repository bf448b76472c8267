#pragma once

#include <optional>
#include <string>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

/// The rich forms of one clip, read only when it is written to the pasteboard.
struct ClipRichPayload {
    std::optional<Bytes> rtfData{};
    std::optional<std::string> htmlString{};

    bool operator==(const ClipRichPayload&) const = default;
};

}  // namespace quellio
