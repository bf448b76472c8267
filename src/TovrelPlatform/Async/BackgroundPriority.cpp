#include "TovrelPlatform/Async/BackgroundPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace quellio {

void lowerThreadPriority() {
    constexpr int kBackgroundNiceness = 10;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kBackgroundNiceness);
}

}  // namespace quellio
