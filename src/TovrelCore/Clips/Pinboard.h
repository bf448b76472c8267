#pragma once

#include <cstdint>
#include <string>

#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Clips/PinboardColor.h"

namespace quellio {

/// A named, coloured collection whose clips outlive the history's retention period.
struct Pinboard {
    Uuid id{};
    std::string name{};
    PinboardColor color = PinboardColor::indigo;
    std::int64_t sortOrder = 0;
    Date createdAt{};

    bool operator==(const Pinboard&) const = default;
};

}  // namespace quellio
