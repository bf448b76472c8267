/*
 * Gives each paste destination the name it has in the settings document and a label for the user,
 * and finds a destination again by its name.
 */
#include "TovrelCore/Settings/PasteDestination.h"

#include "TovrelCore/Base/RawValue.h"

namespace quellio {

std::string_view rawValue(PasteDestination destination) {
    return destination == PasteDestination::activeApp ? "activeApp" : "clipboardOnly";
}

std::optional<PasteDestination> pasteDestinationFromRawValue(std::string_view raw) {
    return caseWithRawValue(kAllPasteDestinations, raw);
}

std::string_view displayName(PasteDestination destination) {
    return destination == PasteDestination::activeApp ? "To active app" : "To clipboard";
}

}  // namespace quellio
