#pragma once

#include <optional>
#include <string>

#include "TovrelCore/Base/Uuid.h"

namespace quellio {

/// The tab that a card's "Show in …" command jumps to.
struct ItemHomeLocation {
    std::optional<Uuid> pinboardID;  ///< absent for the clipboard history
    std::string pinboardName;

    static ItemHomeLocation clipboardHistory() { return {}; }
    static ItemHomeLocation pinboard(Uuid id, std::string name) { return {id, std::move(name)}; }

    std::string showInLabel() const { return "Show in " + (pinboardID ? pinboardName : "Clipboard"); }

    bool operator==(const ItemHomeLocation&) const = default;
};

}  // namespace quellio
