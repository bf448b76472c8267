// Reads the settings document, which the user may have edited by hand or an older or newer version may have written.

#include <optional>
#include <stdexcept>

#include "FuzzInput.h"
#include "TovrelCore/Settings/TovrelSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quellio;
    std::optional<TovrelSettings> settings;
    try {
        settings = TovrelSettings::fromJson(fuzz::bytesOf(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    fuzz::require(settings->panelHeight >= TovrelSettings::kMinPanelHeight &&
                      settings->panelHeight <= TovrelSettings::kMaxPanelHeight,
                  "the panel height is within its bounds");
    fuzz::require(TovrelSettings::fromJson(settings->toJson()) == *settings,
                  "settings read back unchanged from the document that they write");
    return 0;
}
