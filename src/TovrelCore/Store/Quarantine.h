#pragma once

#include <filesystem>

#include "TovrelCore/Base/Date.h"

namespace quellio {

/// Moves the database files into a new folder under Quarantine, all of them or none, and returns that folder. The
/// images stay where they are and are linked into it, since the next prune would remove them. The caller holds the
/// `StoreLock`.
std::filesystem::path quarantineUnderHeldLock(const std::filesystem::path& baseDirectory, Date timestamp);

}  // namespace quellio
