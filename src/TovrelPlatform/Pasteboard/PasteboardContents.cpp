/*
 * Turns the raw bytes that a subclass returns from `fetch` into text, HTML, RTF and file paths.
 * The typed readers go through `data`, which calls `fetch` only for a listed type, and where a
 * format has several names they try them in a fixed order. Text and HTML are measured twice, as
 * fetched and again once converted, because the conversion can change their size.
 */
#include "TovrelPlatform/Pasteboard/PasteboardContents.h"

#include <algorithm>

#include <QString>
#include <QStringDecoder>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelPlatform/Pasteboard/PasteboardItem.h"
#include "TovrelPlatform/Pasteboard/SelectionTargets.h"

namespace quellio {
namespace {

constexpr char kConcealedType[] = "org.nspasteboard.ConcealedType";
/// The least ambiguous first.
constexpr std::string_view kStringTargets[] = {SelectionTarget::kUTF8String, PasteboardType::kString,
                                               SelectionTarget::kPlainText, SelectionTarget::kLatin1String};
constexpr std::size_t kMaxFileListBytes = std::size_t{10} << 20;
constexpr std::size_t kByteOrderMarkSize = 2;

bool hasUTF16ByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

std::string decodedHTML(Bytes bytes) {
    if (!hasUTF16ByteOrderMark(bytes)) return text::repairedUtf8(std::move(bytes));
    // The decoder takes the byte order from the mark itself, so both orders are handled alike.
    QStringDecoder decoder(QStringDecoder::Utf16);
    return QString(decoder.decode(QByteArrayView(bytes))).toStdString();
}

/// Comments, and every other line that is not a file on this machine, are passed over. A name need not be UTF-8: the
/// bytes are the file's.
std::vector<FilePath> localPathsInURLList(std::string_view list) {
    std::vector<FilePath> paths;
    // Some file managers send the terminator of their C string along.
    for (const std::string_view line : text::split(list.substr(0, list.find('\0')), '\n')) {
        // Splitting at line feeds leaves the carriage return of a CR LF ending on the line, hence
        // the trim.
        const auto url = UrlParts::parse(text::trimmed(line));
        const std::optional<std::string> bytes = url ? url->localFilePath() : std::nullopt;
        if (auto path = bytes ? FilePath::fromBytes(*bytes) : std::nullopt) paths.push_back(std::move(*path));
    }
    return paths;
}

}  // namespace

PasteboardPayload PasteboardPayload::limited(Bytes bytes, std::size_t maxBytes) {
    // Taken before the move below: `bytes` is initialised ahead of `size`, and would already be
    // emptied when asked for its length.
    const std::size_t size = bytes.size();
    if (size > maxBytes) return oversized(size);
    return {.bytes = std::move(bytes), .size = size};
}

// `types_` is declared before `isAbandoned_` and so is filled by the time it is tested. A list
// with any type in it overrides the flag.
PasteboardContents::PasteboardContents(int changeCount, std::vector<std::string> targets, bool isAbandoned)
    : changeCount_(changeCount), types_(std::move(targets)), isAbandoned_(isAbandoned && types_.empty()) {
    // The presence of the hint is enough; its value is not fetched.
    if (hasType(SelectionTarget::kPasswordManagerHint)) types_.emplace_back(kConcealedType);
}

bool PasteboardContents::hasType(std::string_view type) const {
    return std::ranges::find(types_, type) != types_.end();
}

bool PasteboardContents::hasString() const {
    return std::ranges::any_of(kStringTargets, [this](std::string_view target) { return hasType(target); });
}

std::optional<PasteboardPayload> PasteboardContents::data(std::string_view type, std::size_t maxBytes) const {
    // Some owners answer whatever they are asked for with the only data they have.
    if (!hasType(type)) return std::nullopt;
    return fetch(std::string(type), maxBytes);
}

std::optional<PasteboardPayload> PasteboardContents::string(std::size_t maxBytes) const {
    // A listed name that yields nothing leads on to the next one, but an oversized answer ends the
    // search.
    for (const std::string_view target : kStringTargets) {
        auto payload = data(target, maxBytes);
        if (!payload) continue;
        if (payload->isOversized) return payload;
        const bool isLatin1 = target == SelectionTarget::kLatin1String;
        // Latin-1 letters beyond ASCII take two bytes in UTF-8: with a limit of 15, ten of them
        // pass the fetch as 10 bytes and are then oversized at 20.
        return PasteboardPayload::limited(
            isLatin1 ? text::fromLatin1(payload->bytes) : text::repairedUtf8(std::move(payload->bytes)), maxBytes);
    }
    return std::nullopt;
}

std::optional<PasteboardPayload> PasteboardContents::html(std::size_t maxBytes) const {
    // As UTF-16, the same text may take twice the room.
    const std::size_t maxEncodedBytes = maxBytes < kNoLimit / 2 ? 2 * maxBytes + kByteOrderMarkSize : kNoLimit;
    // A limit of 100 asks for up to 202 bytes: 100 ASCII characters of two bytes each, and the
    // mark. A limit too large to double becomes no limit.
    auto payload = data(PasteboardType::kHTML, maxEncodedBytes);
    if (!payload || payload->isOversized) return payload;
    return PasteboardPayload::limited(decodedHTML(std::move(payload->bytes)), maxBytes);
}

std::optional<PasteboardPayload> PasteboardContents::rtf(std::size_t maxBytes) const {
    // An oversized answer counts as one too, so the second name is asked only when the first gives
    // nothing.
    if (auto payload = data(PasteboardType::kRTF, maxBytes)) return payload;
    return data(SelectionTarget::kApplicationRTF, maxBytes);
}

std::vector<FilePath> PasteboardContents::filePaths() const {
    for (const char* target : {PasteboardType::kFileURL, SelectionTarget::kCopiedFiles}) {
        const auto list = data(target, kMaxFileListBytes);
        if (!list) continue;
        // A list without a single local file, or one over the limit, whose bytes are empty, falls
        // through to the next target.
        if (auto paths = localPathsInURLList(list->bytes); !paths.empty()) return paths;
    }
    return {};
}

}  // namespace quellio
