#pragma once

#include <QIcon>

#include "TovrelPlatform/Applications/ApplicationInfo.h"

namespace quellio {

/// The application's icon from the icon theme or its own file; null when it has none. Main thread only.
QIcon applicationIcon(const ApplicationInfo& application);

}  // namespace quellio
