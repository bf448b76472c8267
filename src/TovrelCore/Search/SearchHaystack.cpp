#include "TovrelCore/Search/SearchHaystack.h"

#include <vector>

#include "TovrelCore/Base/TextScanning.h"

namespace quellio {
namespace {

bool needsOnlyAsciiFolding(std::string_view text) {
    return text::isAscii(text) || foldedForSearch(text) == text::asciiLowercased(text);
}

/// One field to a line: no term holds white space, so none can match across two fields.
std::string searchableText(const ClipItem& clip, bool includingPlainText) {
    std::vector<std::string_view> fields{clip.sourceAppName, displayName(clip.kind), clip.deviceName};
    if (includingPlainText) fields.push_back(clip.plainText);
    const auto addUnlessRepeated = [&](const std::string& field) {
        if (field != clip.plainText) fields.push_back(field);
    };
    for (const auto* field : {&clip.customTitle, &clip.urlString, &clip.ocrText, &clip.hexColor}) {
        if (*field) addUnlessRepeated(**field);
    }
    for (const std::string& path : clip.filePaths) addUnlessRepeated(path);
    return foldedForSearch(text::joined(fields, "\n"));
}

}  // namespace

SearchHaystack::SearchHaystack(ClipRef clip)
    : clip_(std::move(clip)),
      offeredFilter_(quickFilterOfferedBy(*clip_)),
      searchesPlainTextInPlace_(needsOnlyAsciiFolding(clip_->plainText)) {
    foldedFields_ = searchableText(*clip_, !searchesPlainTextInPlace_);
    fingerprint_.add(foldedFields_);
    if (searchesPlainTextInPlace_) fingerprint_.add(clip_->plainText);
}

SearchHaystack::SearchHaystack(ClipRef clip, SearchHaystack&& ofEqualClip) : SearchHaystack(std::move(ofEqualClip)) {
    clip_ = std::move(clip);
}

bool SearchHaystack::fieldsContain(const SearchTerm& term) const {
    if (term.isFoundIn(foldedFields_)) return true;
    if (!searchesPlainTextInPlace_) return false;
    // Most words stand in small letters, and are found without making the lower-cased copy.
    return term.isFoundIn(clip_->plainText) || term.isFoundIn(text::asciiLowercased(clip_->plainText));
}

}  // namespace quellio
