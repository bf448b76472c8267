#pragma once

#include <functional>
#include <optional>
#include <string>

#include "TovrelCore/Base/Bytes.h"

// Both are slow, and belong on a worker.
namespace quellio {

/// The text in an encoded image. Empty when there is none or the image is undecodable, which is final; nothing when
/// recognition could not run, so that it is tried again at a later launch.
std::optional<std::string> recognizeTextNow(const Bytes& image, std::function<bool()> isCancelled = {});

/// A small picture of two words, whose recognition brings the engine and its language data in from disk.
std::optional<Bytes> warmupImagePNG();

}  // namespace quellio
