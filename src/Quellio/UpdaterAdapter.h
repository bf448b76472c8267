#pragma once

#include <optional>

#include "TovrelUI/Updates/UpdaterPlatform.h"

/// Whether this process can update itself, and the updater that does it: only an application bundle is updated, and
/// only when the build names an update feed.
namespace quellio::UpdaterAdapter {

/// Creates nothing until the platform's `start` is called. Main thread.
std::optional<UpdaterPlatform> platformForThisProcess();

}  // namespace quellio::UpdaterAdapter
