#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellio {

/// Binary data. The alias tells a reader that the content need not be text.
using Bytes = std::string;

/// Two lower-case hex digits for each byte.
std::string hexEncoded(std::string_view bytes);
/// The value of a hex digit of either case.
std::optional<int> hexDigitValue(char digit);

std::string base64Encoded(std::string_view bytes);
/// Accepts only the standard alphabet with its padding: no white space, no line breaks.
std::optional<Bytes> base64Decoded(std::string_view text);

}  // namespace quellio
