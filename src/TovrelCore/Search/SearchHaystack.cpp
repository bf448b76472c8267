#include "TovrelCore/Search/SearchHaystack.h"

#include <algorithm>
#include <vector>

#include "TovrelCore/Base/PrependableList.h"
#include "TovrelCore/Base/TextScanning.h"

namespace quellio {
namespace {

constexpr std::size_t kCacheLineBytes = 64;
constexpr std::size_t kPrefetchedBytes = 4 * kCacheLineBytes;

bool needsOnlyAsciiFolding(std::string_view text) {
    return text::isAscii(text) || foldedForSearch(text) == text::asciiLowercased(text);
}

/// One field to a line: no term holds white space, so none can match across two fields.
std::string searchableText(const ClipItem& clip, bool includingPlainText) {
    std::vector<std::string> paths;
    for (const FilePath& path : clip.filePaths) paths.push_back(path.displayText());
    std::vector<std::string_view> fields{clip.sourceAppName, displayName(clip.kind), clip.deviceName};
    if (includingPlainText) fields.push_back(clip.plainText);
    const auto addUnlessRepeated = [&](const std::string& field) {
        if (field != clip.plainText) fields.push_back(field);
    };
    for (const auto* field : {&clip.customTitle, &clip.urlString, &clip.ocrText, &clip.hexColor}) {
        if (*field) addUnlessRepeated(**field);
    }
    for (const std::string& path : paths) addUnlessRepeated(path);
    return foldedForSearch(text::joined(fields, "\n"));
}

}  // namespace

SearchHaystack::SearchHaystack(ClipRef clip) : clip_(std::move(clip)), offeredFilter_(quickFilterOfferedBy(*clip_)) {
    if (needsOnlyAsciiFolding(clip_->plainText)) borrowedText_ = clip_->plainText;
    foldedFields_ = searchableText(*clip_, borrowedText_.empty());
    fingerprint_.add(borrowedText_);
    fingerprint_.add(foldedFields_);
    asciiOnly_ = text::isAscii(borrowedText_) && text::isAscii(foldedFields_);
}

SearchHaystack::SearchHaystack(ClipRef clip, SearchHaystack&& ofEqualClip) : SearchHaystack(std::move(ofEqualClip)) {
    if (!borrowedText_.empty()) borrowedText_ = clip->plainText;
    clip_ = std::move(clip);
}

bool SearchHaystack::contains(const SearchTerm& term) const {
    // The first keystroke of a search is one letter, and most clips hold it: reading them all would be most of it.
    if (!readsTextFor(term)) return mayContain(term);
    return term.isFoundIgnoringAsciiCaseIn(borrowedText_) || term.isFoundIn(foldedFields_);
}

void SearchHaystack::prefetch(bool withText) const {
    if (!withText) {
        // Taken as a result, the clip has its count raised: asking for it ready to be written halves the scan.
        prefetchUseCount(clip_);
        return;
    }
    __builtin_prefetch(clip_.get());
    const std::size_t length = std::min(borrowedText_.size(), kPrefetchedBytes);
    for (std::size_t offset = 0; offset < length; offset += kCacheLineBytes) __builtin_prefetch(&borrowedText_[offset]);
    __builtin_prefetch(foldedFields_.data());
}

}  // namespace quellio
