/*
 * Settles an offset from the two code points beside it where they suffice. Otherwise it asks an
 * ICU character iterator, built for the first offset that needs it and kept for the later ones.
 * Offsets are bytes of UTF-8, in the text as in the iterator.
 */
#include "TovrelCore/Search/CharacterBoundaries.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include "TovrelCore/Base/TextScanning.h"

namespace quellio {
namespace {

/// Two such code points side by side are always two characters.
bool standsAlone(char32_t codePoint) {
    // A carriage return is held back because it forms one character with a line feed that follows
    // it.
    if (codePoint < 0x80) return codePoint != U'\r';
    const int kind = u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_OTHER || kind == U_GCB_LV || kind == U_GCB_LVT;
}

}  // namespace

struct CharacterBoundaries::Segmenter {
    explicit Segmenter(std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        const icu::LocalUTextPointer utf8(utext_openUTF8(nullptr, text.data(), std::ssize(text), &status));
        iterator->setText(utf8.getAlias(), status);
    }

    std::unique_ptr<icu::BreakIterator> iterator;
};

CharacterBoundaries::CharacterBoundaries(std::string_view text) : text_(text) {}

CharacterBoundaries::~CharacterBoundaries() = default;

std::size_t CharacterBoundaries::atOrAfter(std::size_t offset) {
    if (isPlainlyBoundary(offset)) return offset;
    if (!segmenter_) segmenter_ = std::make_unique<Segmenter>(text_);
    // `following` looks strictly after its argument, so `offset - 1` lets `offset` itself be the
    // answer. In "e" plus U+0301, three bytes long, offset 1 gives `following(0)`, which is 3.
    // Offset 0 was answered above.
    return static_cast<std::size_t>(segmenter_->iterator->following(static_cast<std::int32_t>(offset - 1)));
}

bool CharacterBoundaries::isPlainlyBoundary(std::size_t offset) const {
    if (offset == 0 || offset >= text_.size()) return true;
    const char32_t after = text::firstCodePoint(text_.substr(offset));
    return standsAlone(after) && standsAlone(text::previousCodePoint(text_, offset));
}

}  // namespace quellio
