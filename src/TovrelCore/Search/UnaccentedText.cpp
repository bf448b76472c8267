/*
 * Lowercases a text, strips its accents and keeps a record for each code point it rewrites, so
 * that a match in the folded text can be traced back. Stretches without a rewrite are copied in
 * one piece. The records arise from left to right, which keeps them sorted for the binary search
 * in `originalOffset`.
 */
#include "TovrelCore/Search/UnaccentedText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>

#include "TovrelCore/Base/TextScanning.h"

namespace quellio {
namespace {

const icu::Normalizer2& decomposer() {
    UErrorCode status = U_ZERO_ERROR;
    static const icu::Normalizer2* const instance = icu::Normalizer2::getNFDInstance(status);
    return *instance;
}

/// Not every mark is one: the vowel signs of many scripts make a different word.
bool isAccent(UChar32 codePoint) {
    return u_charType(codePoint) == U_NON_SPACING_MARK && u_hasBinaryProperty(codePoint, UCHAR_DIACRITIC);
}

/// What a code point becomes; nothing when it stays as it is.
std::optional<std::string> replacementOf(UChar32 codePoint) {
    // An empty string drops the mark, whereas `nullopt` would keep it.
    if (isAccent(codePoint)) return "";
    icu::UnicodeString parts;
    if (!decomposer().getDecomposition(codePoint, parts)) {
        // A letter such as "ß" has no decomposition but still changes when its case is folded.
        if (!u_hasBinaryProperty(codePoint, UCHAR_CHANGES_WHEN_CASEFOLDED)) return std::nullopt;
        parts.setTo(codePoint);
    }
    parts.foldCase();
    std::string replacement;
    for (std::int32_t i = 0; i < parts.length(); i = parts.moveIndex32(i, 1)) {
        const UChar32 part = parts.char32At(i);
        if (!isAccent(part)) text::appendCodePoint(replacement, static_cast<char32_t>(part));
    }
    return replacement;
}

}  // namespace

UnaccentedText::UnaccentedText(std::string_view original) {
    // Offsets in `lowered` are recorded as offsets in the original, so this step must keep the
    // byte length.
    const std::string lowered = text::asciiLowercased(original);
    std::size_t copiedUpTo = 0;
    for (std::size_t end = 0; end < lowered.size();) {
        const std::size_t begin = end;
        const char32_t codePoint = text::nextCodePoint(lowered, end);
        if (codePoint < 0x80) continue;
        const std::optional<std::string> replacement = replacementOf(static_cast<UChar32>(codePoint));
        if (!replacement) continue;
        folded_.append(lowered, copiedUpTo, begin - copiedUpTo).append(*replacement);
        replacements_.push_back({folded_.size() - replacement->size(), folded_.size(), end});
        copiedUpTo = end;
    }
    folded_.append(lowered, copiedUpTo);
}

std::optional<std::size_t> UnaccentedText::originalOffset(std::size_t foldedOffset) const {
    // Finds the first replacement that ends behind the offset, passing dropped accents that end
    // right on it. "aÉb" folds to "aeb" with the record {1, 2, 3}, so offset 2 gives 3 + (2 - 2) =
    // 3.
    const auto next = std::ranges::upper_bound(replacements_, foldedOffset, {}, &Replacement::foldedEnd);
    if (next != replacements_.end() && next->foldedBegin < foldedOffset) return std::nullopt;
    if (next == replacements_.begin()) return foldedOffset;
    const Replacement& previous = *std::prev(next);
    return previous.originalEnd + (foldedOffset - previous.foldedEnd);
}

}  // namespace quellio
