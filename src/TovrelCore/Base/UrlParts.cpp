/*
 * Splits a URL into its parts, answers questions about them, and converts between file paths and
 * file URLs. Parsing narrows one view step by step: fragment, query, scheme and authority are cut
 * off in that order, and what is left is the path. The parts keep their percent escapes; decoding
 * happens only when a local file path is asked for.
 */
#include "TovrelCore/Base/UrlParts.h"

#include <algorithm>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

bool isLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool isAlphanumericOr(char byte, std::string_view others) {
    return isLetter(byte) || isDigit(byte) || others.find(byte) != others.npos;
}

bool isScheme(std::string_view name) {
    return !name.empty() && isLetter(name[0]) &&
           std::ranges::all_of(name, [](char byte) { return isAlphanumericOr(byte, "+-."); });
}

/// International names are taken as they stand.
bool isHost(std::string_view host) {
    const auto isAllowed = [](char byte) { return (byte & 0x80) != 0 || isAlphanumericOr(byte, "-._~%!$&'()*+,;=:"); };
    return std::ranges::all_of(host, isAllowed) && !text::containsWhitespace(host);
}

/// Cuts off and returns what follows the first `separator`.
std::optional<std::string> takeAfter(std::string_view& text, char separator) {
    // Without a separator `text` stays as it is. With nothing behind it the result is an empty
    // string, which callers can tell from an absent part.
    const std::size_t position = text.find(separator);
    if (position == text.npos) return std::nullopt;
    std::string rest(text.substr(position + 1));
    text = text.substr(0, position);
    return rest;
}

bool readAuthority(std::string_view authority, UrlParts& parts) {
    // The last "@" counts: "a@b@c" has the user info "a@b" and the host "c".
    if (const std::size_t at = authority.rfind('@'); at != authority.npos) {
        parts.userInfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
    }
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == authority.npos) return false;
        parts.host = authority.substr(1, close - 1);
        authority.remove_prefix(close + 1);
        // Only a port may follow the bracket: "[::1]:80" leaves nothing before the colon, while
        // "[::1]x:80" leaves "x" and fails.
        parts.port = takeAfter(authority, ':');
        if (!authority.empty()) return false;
    } else {
        parts.port = takeAfter(authority, ':');
        parts.host = authority;
    }
    return isHost(*parts.host) && (!parts.port || std::ranges::all_of(*parts.port, isDigit));
}

}  // namespace

std::optional<UrlParts> UrlParts::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    UrlParts parts;
    // The fragment goes first, since a "?" behind "#" belongs to it: "a#b?c" has the fragment
    // "b?c" and no query.
    parts.fragment = takeAfter(text, '#');
    parts.query = takeAfter(text, '?');

    // A colon ends a scheme only when no slash comes before it, so "a/b:c" is all path.
    if (const std::size_t end = text.find_first_of(":/"); end != text.npos && text[end] == ':') {
        if (!isScheme(text.substr(0, end))) return std::nullopt;
        parts.scheme = text.substr(0, end);
        text.remove_prefix(end + 1);
    }
    if (text.starts_with("//")) {
        // Without a further slash the authority takes the rest, and the path is empty.
        const std::size_t end = std::min(text.find('/', 2), text.size());
        if (!readAuthority(text.substr(2, end - 2), parts)) return std::nullopt;
        text.remove_prefix(end);
    }
    parts.path = text;
    return parts;
}

bool UrlParts::hasScheme(std::string_view name) const {
    return scheme && text::equalsIgnoringAsciiCase(*scheme, name);
}

bool UrlParts::isWeb() const {
    return hasScheme("http") || hasScheme("https");
}

std::optional<std::string> UrlParts::localFilePath() const {
    const bool isLocal = !host || host->empty() || text::equalsIgnoringAsciiCase(*host, "localhost");
    if (!hasScheme("file") || !isLocal || !path.starts_with('/')) return std::nullopt;
    // Decoded only now that the URL is split, so "%3F" can stand for a question mark in a file
    // name. The NUL test has to follow, as "%00" becomes one here.
    std::string decoded = percentDecoded(path);
    // The system would stop reading at a NUL, and so reach another file than the one that is shown.
    if (decoded.find('\0') != decoded.npos) return std::nullopt;
    return decoded;
}

std::string percentDecoded(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits behind it is kept as it stands.
        const bool isEscape =
            text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) && hexDigitValue(text[i + 2]);
        if (isEscape) {
            result += static_cast<char>(*hexDigitValue(text[i + 1]) << 4 | *hexDigitValue(text[i + 2]));
            // Skipping both digits keeps this to a single pass: "%2541" gives "%41", not "A".
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string fileUrl(std::string_view path) {
    std::string url = "file://";
    for (const char byte : path) {
        if (isAlphanumericOr(byte, "/-._~!$&'()*+,=:@")) {
            url += byte;
        } else {
            url += '%' + text::uppercased(hexEncoded({&byte, 1}));
        }
    }
    return url;
}

}  // namespace quellio
