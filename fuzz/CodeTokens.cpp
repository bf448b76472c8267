// Scans a copied text for the tokens that a code card colours.

#include "FuzzInput.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Presentation/CodeSyntaxHighlighter.h"

// Tokenizes the input and walks the tokens once, carrying the end of the previous one forward to
// check order and bounds together.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quellio;
    const std::string_view text = fuzz::bytesOf(data, size);
    // The limit counts characters but token ranges count UTF-16 units, where one emoji can take
    // two or more, so the head is measured in units.
    const std::size_t scanned =
        text::utf16Length(text::boundedPrefix(text, CodeSyntaxHighlighter::kMaxHighlightedCharacters));
    int end = 0;
    for (const CodeSyntaxToken& token : CodeSyntaxHighlighter::tokenize(text)) {
        // Tokens may touch: after one that covers 0 to 3, the next may start at 3 but not at 2.
        fuzz::require(token.range.location >= end && token.range.length > 0, "tokens are in order, without overlaps");
        end = token.range.location + token.range.length;
        fuzz::require(static_cast<std::size_t>(end) <= scanned, "tokens lie within the scanned head of the text");
    }
    return 0;
}
