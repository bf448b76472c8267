#pragma once

#include "TovrelCore/Base/Log.h"

namespace quellio {

/// Sizes and types only. That a copy was refused as private is not logged at all.
inline constexpr Logger kCaptureLog("clipboard");

}  // namespace quellio
