#pragma once

#include <string>

namespace quellio {

/// This computer's host name, as recorded on the clips that are made here.
std::string localDeviceName();

}  // namespace quellio
