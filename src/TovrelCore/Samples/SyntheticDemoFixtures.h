#pragma once

#include <optional>
#include <string>

#include "TovrelCore/Base/Date.h"

namespace quellio {
class TovrelStore;
}

/// The hand-made history of "--demo-seed": three pinboards and nine clips.
namespace quellio::SyntheticDemoFixtures {

/// `syntheticImageFilename` names a picture that is already in the store's image folder. Throws the store's errors.
void populate(TovrelStore& store, const std::optional<std::string>& syntheticImageFilename, Date now);

}  // namespace quellio::SyntheticDemoFixtures
