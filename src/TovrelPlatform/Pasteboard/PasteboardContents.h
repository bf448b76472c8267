#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/FilePath.h"

namespace quellio {

/// One representation read from a pasteboard.
struct PasteboardPayload {
    Bytes bytes;           // empty when oversized
    std::size_t size = 0;  // as far as it was counted: an owner may stream without end
    bool isOversized = false;

    static PasteboardPayload limited(Bytes bytes, std::size_t maxBytes);
    static PasteboardPayload oversized(std::size_t size) { return {.bytes = {}, .size = size, .isOversized = true}; }
};

/// The pasteboard changed while it was read. What is there now has not been judged, and may be a secret.
class PasteboardChangedError : public std::runtime_error {
public:
    PasteboardChangedError() : std::runtime_error("The clipboard changed while it was being read.") {}
};

/// What one change put on a pasteboard. Its types are known at once, and nothing else has been asked of its owner.
///
/// The reading functions wait for another application, so call them on a worker thread. They give nothing for a type
/// that is not listed, is refused or stalls, and throw `PasteboardChangedError` once there is a later change.
/// Limits are inclusive.
class PasteboardContents {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    /// `isAbandoned`: the owner gave the pasteboard up, or went away, and left it empty.
    PasteboardContents(int changeCount, std::vector<std::string> targets, bool isAbandoned = false);
    virtual ~PasteboardContents() = default;

    int changeCount() const { return changeCount_; }
    /// The application that copied has given the pasteboard up, quit or closed its window, and left nothing on it.
    bool isAbandoned() const { return isAbandoned_; }

    /// The owner's list in its own order, followed by the markers that it implies.
    const std::vector<std::string>& types() const { return types_; }
    bool hasType(std::string_view type) const;
    /// Whether `string` has a type to read.
    bool hasString() const;

    /// The text and the HTML are valid UTF-8, and are measured as such.
    std::optional<PasteboardPayload> string(std::size_t maxBytes = kNoLimit) const;
    std::optional<PasteboardPayload> html(std::size_t maxBytes = kNoLimit) const;
    std::optional<PasteboardPayload> rtf(std::size_t maxBytes = kNoLimit) const;
    std::optional<PasteboardPayload> data(std::string_view type, std::size_t maxBytes = kNoLimit) const;

    /// The paths of the copied local files, byte for byte, UTF-8 or not; one with a NUL byte is left out.
    std::vector<FilePath> filePaths() const;

private:
    virtual std::optional<PasteboardPayload> fetch(const std::string& target, std::size_t maxBytes) const = 0;

    int changeCount_;
    std::vector<std::string> types_;
    bool isAbandoned_;
};

}  // namespace quellio
