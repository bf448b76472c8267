// Makes the titles and card texts of a clip from copied text, a file path and recognised text, and the escaped form
// of each for a log line. The first byte picks a kind of clip and a length; the fields are the text, a path and the
// recognised text.

#include <algorithm>

#include "FuzzInput.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelCore/Presentation/LinkCardPresentation.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"

namespace {

using namespace quellio;

// Builds one clip out of the input and holds the texts made from it to fixed rules, ending the
// process through fuzz::require when one is broken. The entry point splits the bytes, checks the
// snippet and the preview itself, and passes the clip and the fields on to the helpers; nothing is
// kept between inputs. The helper here feeds each recognised colour or address back to its
// recogniser, which must return the same value, while unrecognised text passes without a check.
void checkClassifier(std::string_view text) {
    if (const std::optional<std::string> hex = ColorCodeClassifier::canonicalHex(text)) {
        fuzz::require(ColorCodeClassifier::canonicalHex(*hex) == hex, "a canonical colour code stays as it is");
        fuzz::require(ColorCodeClassifier::rgbComponents(*hex).has_value(), "a canonical colour code has components");
    }
    if (const std::optional<std::string> url = ColorCodeClassifier::looksLikeStandaloneURL(text)) {
        fuzz::require(ColorCodeClassifier::looksLikeStandaloneURL(*url) == url, "a recognised address stays as it is");
    }
}

/// A unit that can end a line, drive a terminal or turn the rest of a line around.
bool isLineControl(char16_t unit) {
    // Covers the control characters with tab and newline, DEL and the C1 range, the line and
    // paragraph separators, and the bidirectional embeddings, overrides and isolates. All lie
    // below the surrogates or outside their range, so looking at single UTF-16 units is enough.
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029 ||
           (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

void checkEscaped(std::string_view text) {
    const std::string escaped = text::withControlsEscaped(text);
    fuzz::require(text::isValidUtf8(escaped), "an escaped text is valid text");
    fuzz::require(std::ranges::none_of(text::toUtf16(escaped), isLineControl),
                  "an escaped text holds nothing that ends or turns a line");
    // Validity is tested first, so only valid text is converted here. A backslash also rules a
    // text out, as does a tab: "a\tb" must pass the two checks above but may come back changed.
    const bool isPlain = text::isValidUtf8(text) && text.find('\\') == std::string_view::npos &&
                         std::ranges::none_of(text::toUtf16(text), isLineControl);
    fuzz::require(!isPlain || escaped == text, "a text with nothing to escape stays as it is");
}

void checkTitles(const ClipItem& clip, std::string_view path, std::int64_t length, bool isValidText) {
    for (const std::string& title : {SmartClipTitle::cardDisplayTitle(clip), SmartClipTitle::cardHeaderTitle(clip),
                                     SmartClipTitle::accessibilityTitle(clip), clip.metadataSummary()}) {
        // Broken UTF-8 still goes through every title function, but only to show that it does not
        // crash them.
        fuzz::require(!isValidText || text::isValidUtf8(title), "a title made of valid text is valid text");
    }
    // The results of these two calls are dropped; they run only to expose crashes.
    SmartClipTitle::friendlyScreenshotTitle(path);
    SmartClipTitle::humanDirectorySubtitle(path, "/home/user");
    // A missing headline is accepted for any length, including 0.
    if (const auto headline = SmartClipTitle::headline(clip.ocrText.value_or(""), length)) {
        fuzz::require(text::characterCount(*headline) <= static_cast<std::size_t>(length),
                      "a headline keeps to its length");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::bytesOf(data, size);
    // One byte serves two choices: 43 gives kind index 43 & 7 = 3 and length 43 >> 3 = 5. The
    // length therefore runs from 0 to 31, and empty input gives 0 for both.
    const std::size_t choice = fuzz::takeByte(input);
    const std::vector<std::string_view> fields = fuzz::fields(input, 3);
    const std::string_view text = fields[0];
    const std::int64_t length = static_cast<std::int64_t>(choice >> 3);

    const CardTextPresentation card(text, Locale{"en_US"});
    fuzz::require(text::characterCount(card.displaySnippet) <= CardTextPresentation::kMaxDisplayCharacters,
                  "the snippet keeps to its length");
    fuzz::require(
        text::characterCount(CardTextPresentation::singleLinePreview(text, length)) <= static_cast<std::size_t>(length),
        "a one-line preview keeps to its length");
    LinkCardPresentation link(text);
    checkClassifier(text);

    // The modulo keeps the index valid if there are fewer than eight kinds. The same text fills
    // the plain text, address and colour whatever the kind, so a kind can meet content that does
    // not suit it.
    ClipItem clip{.kind = kAllClipKinds[(choice & 7) % kAllClipKinds.size()],
                  .plainText = std::string(text),
                  .urlString = std::string(text),
                  .imageFilename = std::string(fields[1]),
                  .ocrText = std::string(fields[2]),
                  .hexColor = std::string(text)};
    // Bytes that FilePath refuses leave the clip without file paths, which the titles must cope
    // with as well.
    if (auto path = FilePath::fromBytes(fields[1])) clip.filePaths = {std::move(*path)};
    // All three fields must be valid, since a title may draw on any of them.
    checkTitles(clip, fields[1], length, std::ranges::all_of(fields, text::isValidUtf8));
    for (const std::string_view field : fields) checkEscaped(field);
    return 0;
}
