/*
 * Reads the host name through `uname`, with "localhost" for a failure or an empty name.
 */
#include "TovrelCore/Base/DeviceName.h"

#include <sys/utsname.h>

namespace quellio {

std::string localDeviceName() {
    utsname system{};
    const bool named = ::uname(&system) == 0 && system.nodename[0] != '\0';
    return named ? system.nodename : "localhost";
}

}  // namespace quellio
