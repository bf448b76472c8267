#include "TovrelCore/Presentation/CodeSyntaxHighlighter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_set>

#include "TovrelCore/Base/TextScanning.h"

namespace quellio::CodeSyntaxHighlighter {
namespace {

constexpr std::string_view kKeywords =
    "select from where join left right inner outer on as order by group having limit offset asc desc insert into "
    "values update set delete create table alter drop and or not in is distinct case when then end "
    "func fn def function let var const struct class enum protocol interface type extension import export public "
    "private internal static final pub return async await if else guard switch for while try catch throw throws "
    "true false nil null none self super new "
    "ruby git curl docker npm npx pnpm python python3 brew ssh rg gh make cargo cd";
constexpr std::array<std::string_view, 5> kOperators{"&&", "||", "|>", "->", "=>"};

// The rules care only about ASCII, so they read a text in which each character is one byte. These stand for the rest.
constexpr char kLineBreak = '\n';
constexpr char kOtherWhitespace = '\x80';
constexpr char kFullWidthHexDigit = '\x81';
constexpr char kOtherCharacter = '\x82';
constexpr char kNothing = '\x83';  ///< before the start and after the end

char symbolOf(std::string_view character) {
    std::size_t length = 0;
    const char32_t first = text::nextCodePoint(character, length);
    if (text::isNewline(first)) return kLineBreak;
    if (character.size() == 1 && first < 0x80) return character.front();
    if (text::isWhitespace(first)) return kOtherWhitespace;
    const bool isFullWidthHex =
        (first >= U'０' && first <= U'９') || (first >= U'Ａ' && first <= U'Ｆ') || (first >= U'ａ' && first <= U'ｆ');
    return isFullWidthHex && length == character.size() ? kFullWidthHexDigit : kOtherCharacter;
}

bool isOneOf(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isLetter(char c) {
    return isUpper(c) || isLower(c);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isIdentifierChar(char c) {
    return isLetter(c) || isDigit(c) || c == '_';
}
bool isFlagChar(char c) {
    return isIdentifierChar(c) || c == '-';
}
bool isWordBoundary(char c) {
    return c == kNothing || c == kLineBreak || c == kOtherWhitespace || isOneOf(c, " \t");
}

bool isKeyword(std::string_view word) {
    static const std::vector<std::string_view> list = text::words(kKeywords);
    static const std::unordered_set<std::string_view> keywords(list.begin(), list.end());
    return keywords.contains(text::asciiLowercased(word));
}

/// What one rule consumed; a plain word has no kind.
struct Lexeme {
    std::optional<CodeTokenKind> kind;
    std::size_t length;
};

/// The rules, looking at one place of the text.
class Scanner {
public:
    Scanner(std::string_view symbols, std::size_t position)
        : rest_(symbols.substr(position)), previous_(position > 0 ? symbols[position - 1] : kNothing) {}

    Lexeme scan() const {
        if (startsLineComment()) return {CodeTokenKind::comment, endOfRun(0, [](char c) { return c != kLineBreak; })};
        if (rest_.starts_with("/*")) return {CodeTokenKind::comment, endOfBlockComment()};
        if (startsFlag()) return {CodeTokenKind::flag, endOfRun(1, isFlagChar)};
        if (isOneOf(at(0), "\"'`")) return {CodeTokenKind::string, endOfQuotedString()};
        if (startsPath()) return {CodeTokenKind::string, endOfPath()};
        if (std::ranges::count(kOperators, rest_.substr(0, 2)) > 0) return {CodeTokenKind::flag, 2};
        if (isDigit(at(0)) && !isIdentifierChar(previous_)) return {CodeTokenKind::number, endOfNumber()};
        if (isLetter(at(0)) || at(0) == '_') return word();
        return {std::nullopt, 1};
    }

private:
    char at(std::size_t offset) const { return offset < rest_.size() ? rest_[offset] : kNothing; }

    std::size_t endOfRun(std::size_t from, bool (*belongs)(char)) const {
        while (from < rest_.size() && belongs(rest_[from])) ++from;
        return from;
    }

    bool startsLineComment() const {
        if (rest_.starts_with("//") || rest_.starts_with("-- ")) return true;
        return at(0) == '#' && isOneOf(at(1), " !") && isWordBoundary(previous_) && previous_ != kOtherWhitespace;
    }

    bool startsFlag() const {
        return at(0) == '-' && isWordBoundary(previous_) && (at(1) == '-' ? isFlagChar(at(2)) : isLetter(at(1)));
    }

    bool startsPath() const { return isOneOf(at(0), ".~") && at(1) == '/' && isWordBoundary(previous_); }

    std::size_t endOfPath() const {
        return endOfRun(2, [](char c) { return !isWordBoundary(c) && !isOneOf(c, ";)\"'"); });
    }

    std::size_t endOfBlockComment() const {
        const std::size_t close = rest_.find("*/", 2);
        return close == std::string_view::npos ? rest_.size() : close + 2;
    }

    std::size_t endOfQuotedString() const {
        const char quote = at(0);
        for (std::size_t i = 1; i < rest_.size(); ++i) {
            if (at(i) == quote) return i + 1;
            if (at(i) == kLineBreak && quote != '`') return i;
            if (at(i) == '\\') ++i;
        }
        return rest_.size();
    }

    std::size_t endOfNumber() const {
        if (at(0) == '0' && isOneOf(at(1), "xX")) {
            return endOfRun(
                2, [](char c) { return isDigit(c) || isOneOf(c, "abcdefABCDEF_") || c == kFullWidthHexDigit; });
        }
        const auto isDecimalChar = [](char c) { return isDigit(c) || c == '_'; };
        const std::size_t end = endOfRun(1, isDecimalChar);
        return at(end) == '.' && isDigit(at(end + 1)) ? endOfRun(end + 1, isDecimalChar) : end;
    }

    Lexeme word() const {
        const std::string_view name = rest_.substr(0, endOfRun(1, isIdentifierChar));
        if (previous_ != '.' && isKeyword(name)) return {CodeTokenKind::keyword, name.size()};
        if (isUpper(at(0)) && std::ranges::any_of(name, isLower)) return {CodeTokenKind::typeIdentifier, name.size()};
        return {std::nullopt, name.size()};
    }

    std::string_view rest_;
    char previous_;
};

}  // namespace

std::vector<CodeSyntaxToken> tokenize(std::string_view text) {
    std::string symbols;
    std::vector<int> utf16Offsets{0};
    for (const std::string_view character : text::characters(text::boundedPrefix(text, kMaxHighlightedCharacters))) {
        symbols += symbolOf(character);
        utf16Offsets.push_back(utf16Offsets.back() + static_cast<int>(text::utf16Length(character)));
    }

    std::vector<CodeSyntaxToken> tokens;
    for (std::size_t position = 0; position < symbols.size();) {
        const Lexeme lexeme = Scanner(symbols, position).scan();
        const int location = utf16Offsets[position];
        position += lexeme.length;
        if (lexeme.kind) tokens.push_back({*lexeme.kind, {location, utf16Offsets[position] - location}});
    }
    return tokens;
}

}  // namespace quellio::CodeSyntaxHighlighter
