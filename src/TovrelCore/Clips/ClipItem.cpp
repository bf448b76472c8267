#include "TovrelCore/Clips/ClipItem.h"

#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

/// The bytes that a content hash is taken of. Stored hashes depend on every one of them.
class HashStream {
public:
    static constexpr char kFieldsFollow = 0x01;
    static constexpr char kImageFollows = 0x02;

    void addByte(char byte) { digest_.update({&byte, 1}); }

    void addCount(std::uint64_t count) {
        for (int shift = 0; shift < 64; shift += 8) addByte(static_cast<char>(count >> shift));
    }

    void addValue(std::string_view value) {
        addByte(kPresent);
        addCount(value.size());
        digest_.update(value);
    }

    void addOptional(const std::optional<std::string>& value) { value ? addValue(*value) : addByte(kAbsent); }

    std::string hash() { return digest_.finishHex(); }

private:
    static constexpr char kAbsent = 0x00;
    static constexpr char kPresent = 0x01;

    Sha256 digest_;
};

}  // namespace

std::string ClipItem::computeHash() const {
    HashStream stream;
    stream.addValue(rawValue(kind));
    stream.addByte(HashStream::kFieldsFollow);
    stream.addValue(plainText);
    stream.addOptional(rtfData);
    stream.addOptional(htmlString);
    stream.addOptional(urlString);
    stream.addCount(filePaths.size());
    for (const FilePath& path : filePaths) stream.addValue(path.storedText());
    stream.addOptional(imageFilename);
    stream.addOptional(hexColor);
    return stream.hash();
}

std::string ClipItem::computeHash(ClipKind kind, std::string_view imageBytes) {
    HashStream stream;
    stream.addValue(rawValue(kind));
    stream.addByte(HashStream::kImageFollows);
    stream.addValue(imageBytes);
    return stream.hash();
}

ClipItem ClipItem::withComputedHash() const& {
    return ClipItem(*this).withComputedHash();
}

ClipItem ClipItem::withComputedHash() && {
    contentHash = computeHash();
    return std::move(*this);
}

std::optional<FilePath> ClipItem::openableFilePath() const {
    if (filePaths.empty() || (kind != ClipKind::image && kind != ClipKind::file)) return std::nullopt;
    return filePaths.front();
}

std::string ClipItem::filePathLines() const {
    std::string lines;
    for (const FilePath& path : filePaths) {
        if (!lines.empty()) lines += '\n';
        lines += path.displayText();
    }
    return lines;
}

std::size_t ClipItem::characterCount() const {
    return text::characterCount(plainText);
}

ClipRef makeClipRef(ClipItem item) {
    return std::make_shared<const ClipItem>(std::move(item));
}

ClipList makeClipList(std::vector<ClipRef> clips) {
    return std::make_shared<const ClipSequence>(std::move(clips));
}

ClipList makeClipList(std::vector<ClipItem> items) {
    std::vector<ClipRef> clips;
    clips.reserve(items.size());
    for (ClipItem& item : items) clips.push_back(makeClipRef(std::move(item)));
    return makeClipList(std::move(clips));
}

std::string imageFilenameForContentHash(std::string_view contentHash) {
    constexpr std::size_t kDigitsInName = 24;
    return std::string(contentHash.substr(0, kDigitsInName)) + ".png";
}

}  // namespace quellio
