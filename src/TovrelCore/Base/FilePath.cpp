#include "TovrelCore/Base/FilePath.h"

#include <stdexcept>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"

namespace quellio {
namespace {

constexpr std::string_view kFileScheme = "file:";
constexpr std::string_view kFileURLPrefix = "file://";

}  // namespace

std::optional<FilePath> FilePath::fromBytes(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    return FilePath(Checked{}, std::string(bytes));
}

std::optional<FilePath> FilePath::fromStoredText(std::string_view text) {
    if (!text.starts_with(kFileURLPrefix)) return fromBytes(text);
    // The check for NUL has to follow the decoding, which can produce one from "%00".
    return fromBytes(percentDecoded(text.substr(kFileURLPrefix.size())));
}

FilePath::FilePath(std::string bytes) : bytes_(std::move(bytes)) {
    // `bytes` has been moved from by now, so the check must look at the member.
    if (bytes_.find('\0') != std::string::npos) throw std::invalid_argument("A file path cannot hold a NUL byte.");
}

FilePath::FilePath(const char* bytes) : FilePath(std::string(bytes)) {}

FilePath::FilePath(const std::filesystem::path& path) : FilePath(path.native()) {}

std::string FilePath::displayText() const {
    return text::repairedUtf8(bytes_);
}

std::string FilePath::storedText() const {
    if (text::isValidUtf8(bytes_) && !bytes_.starts_with(kFileScheme)) return bytes_;
    return fileUrl(bytes_);
}

std::vector<std::string> storedTexts(const std::vector<FilePath>& paths) {
    std::vector<std::string> texts;
    texts.reserve(paths.size());
    for (const FilePath& path : paths) texts.push_back(path.storedText());
    return texts;
}

std::vector<FilePath> pathsFromStoredTexts(const std::vector<std::string>& texts) {
    std::vector<FilePath> paths;
    paths.reserve(texts.size());
    for (const std::string& text : texts) {
        // Unusable texts are skipped, so the result may be shorter than the input and positions
        // may not match.
        if (auto path = FilePath::fromStoredText(text)) paths.push_back(std::move(*path));
    }
    return paths;
}

}  // namespace quellio
