#pragma once

#include <optional>
#include <string_view>

namespace quellio {

/// The features whose use the statistics count.
enum class UsageFeature {
    stavelOpened,
    paste,
    pastePlainText,
    quickPaste,
    copy,
    search,
    quickFilter,
    preview,
    ocrTextCopied,
    colorCopied,
    pin,
    pinboardCreated,
    newItem,
    editItem,
    pasteStack,
    pauseCapture,
};

/// The name under which a feature is sent and remembered.
std::string_view rawValue(UsageFeature feature);

}  // namespace quellio
