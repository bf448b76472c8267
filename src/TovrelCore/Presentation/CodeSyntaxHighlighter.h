#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/TextRange.h"

namespace quellio {

enum class CodeTokenKind { keyword, typeIdentifier, string, number, flag, comment };

struct CodeSyntaxToken {
    CodeTokenKind kind;
    Utf16Range range;

    bool operator==(const CodeSyntaxToken&) const = default;
};

/// A scanner that knows no grammar, tuned for short snippets of shell commands, SQL and common languages.
namespace CodeSyntaxHighlighter {

inline constexpr std::size_t kMaxHighlightedCharacters = 1200;

/// The tokens in the head of the text, in order and without overlaps.
std::vector<CodeSyntaxToken> tokenize(std::string_view text);

}  // namespace CodeSyntaxHighlighter
}  // namespace quellio
