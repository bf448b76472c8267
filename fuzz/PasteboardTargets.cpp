// Reads text, HTML and lists of files from what another application offers on the clipboard, then writes them back
// as the paste does and reads them again. The first byte says which targets the owner lists, the second sets the
// limit of the reads; the fields are the bytes of the text, the HTML, the uri-list and the file manager's list.

#include <algorithm>
#include <map>

#include "FuzzInput.h"
#include "TovrelCore/Base/FilePath.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelPlatform/Pasteboard/MemoryPasteboard.h"
#include "TovrelPlatform/Pasteboard/PasteboardContents.h"
#include "TovrelPlatform/Pasteboard/SelectionTargets.h"

namespace {

using namespace quellio;

class OwnerContents final : public PasteboardContents {
public:
    explicit OwnerContents(std::map<std::string, std::string_view> bytes)
        : PasteboardContents(1, targetsOf(bytes)), bytes_(std::move(bytes)) {}

private:
    static std::vector<std::string> targetsOf(const std::map<std::string, std::string_view>& bytes) {
        std::vector<std::string> targets;
        for (const auto& [target, value] : bytes) targets.push_back(target);
        return targets;
    }

    std::optional<PasteboardPayload> fetch(const std::string& target, std::size_t maxBytes) const override {
        return PasteboardPayload::limited(Bytes(bytes_.at(target)), maxBytes);
    }

    std::map<std::string, std::string_view> bytes_;
};

void checkText(const std::optional<PasteboardPayload>& payload, std::size_t maxBytes) {
    if (!payload || payload->isOversized) return;
    fuzz::require(text::isValidUtf8(payload->bytes), "text read from the clipboard is valid UTF-8");
    fuzz::require(payload->bytes.size() == payload->size && payload->size <= maxBytes, "text keeps to its limit");
}

/// What our own paste offers for this text and these files, read back as another application would.
void checkWrittenBack(const std::optional<std::string>& text, std::vector<FilePath> paths) {
    std::vector<PasteboardItem> items;
    if (text) items.push_back(PasteboardItem::withString(*text));
    for (const FilePath& path : paths) items.emplace_back().setData(PasteboardType::kFileURL, fileUrl(path.bytes()));
    if (items.empty()) return;
    MemoryPasteboard pasteboard;
    pasteboard.write(items);
    // Several items offer the same file only once in a row.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    fuzz::require(pasteboard.contents()->filePaths() == paths, "written files read back as the same paths");
    if (text && paths.empty()) fuzz::require(pasteboard.string() == text, "written text reads back unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::bytesOf(data, size);
    const std::size_t listed = fuzz::takeByte(input);
    const std::size_t limitByte = fuzz::takeByte(input);
    const std::size_t maxBytes = limitByte == 0xFF ? PasteboardContents::kNoLimit : limitByte * 16;
    const std::vector<std::string_view> fields = fuzz::fields(input, 4);

    std::map<std::string, std::string_view> offered;
    const std::pair<const char*, std::string_view> targets[] = {
        {SelectionTarget::kUTF8String, fields[0]},  {PasteboardType::kString, fields[0]},
        {SelectionTarget::kPlainText, fields[0]},   {SelectionTarget::kLatin1String, fields[0]},
        {PasteboardType::kHTML, fields[1]},         {PasteboardType::kFileURL, fields[2]},
        {SelectionTarget::kCopiedFiles, fields[3]}, {SelectionTarget::kPasswordManagerHint, "secret"}};
    for (std::size_t bit = 0; bit < std::size(targets); ++bit) {
        if (listed & (1u << bit)) offered.emplace(targets[bit]);
    }
    const OwnerContents contents(std::move(offered));

    const std::optional<PasteboardPayload> string = contents.string(maxBytes);
    checkText(string, maxBytes);
    checkText(contents.html(maxBytes), maxBytes);
    const std::vector<FilePath> paths = contents.filePaths();
    for (const FilePath& path : paths) {
        // Any bytes but a NUL name a file; what is shown and stored of them is text, and the stored text gives them
        // back.
        fuzz::require(path.bytes().starts_with('/') && path.bytes().find('\0') == std::string::npos,
                      "a copied file is an absolute path without a NUL");
        fuzz::require(text::isValidUtf8(path.displayText()) && text::isValidUtf8(path.storedText()),
                      "a copied file is shown and stored as valid text");
        fuzz::require(FilePath::fromStoredText(path.storedText()) == path, "a stored file path reads back the same");
    }
    checkWrittenBack(string && !string->isOversized ? std::optional(string->bytes) : std::nullopt, paths);
    return 0;
}
