#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellio {

/// The parts of a URL exactly as they were written: nothing is lower-cased or decoded.
struct UrlParts {
    std::optional<std::string> scheme;
    std::optional<std::string> userInfo;
    /// Present, though perhaps empty, when the URL has "//". An IPv6 address comes without its brackets.
    std::optional<std::string> host;
    std::optional<std::string> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    /// Nothing for an empty text or a malformed scheme, host or port. A relative reference has no scheme.
    static std::optional<UrlParts> parse(std::string_view text);

    /// Compares without regard to case.
    bool hasScheme(std::string_view name) const;
    /// Whether the scheme is http or https.
    bool isWeb() const;
    /// The decoded path of a `file:` URL that names no host or "localhost".
    std::optional<std::string> localFilePath() const;

    bool operator==(const UrlParts&) const = default;
};

/// A "%" that is not followed by two hex digits stays as it is.
std::string percentDecoded(std::string_view text);
/// The `file://` URL of an absolute path.
std::string fileUrl(std::string_view path);

}  // namespace quellio
