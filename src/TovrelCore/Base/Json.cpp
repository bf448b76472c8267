/*
 * Parses JSON, writes it in a compact or a pretty style, and reads typed values out of it. Parsing
 * measures the nesting before nlohmann/json sees the document. Writing walks the value recursively
 * and appends to one string. `JsonReader` carries a value together with its path from the root and
 * checks the type before reading, so that an error can name a place such as "items[2].name".
 */
#include "TovrelCore/Base/Json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

/// Checked before parsing: copying, comparing and writing a value all recurse.
bool isNestedDeeperThan(std::string_view document, int maxDepth) {
    int depth = 0;
    bool inString = false;
    // A plain loop, so a deep document costs no stack here. With a limit of 2, "[[1]]" passes and
    // "[[[" is refused at its third bracket. Malformed text is left for the parser to find.
    for (std::size_t i = 0; i < document.size(); ++i) {
        const char byte = document[i];
        if (inString) {
            // Skips the escaped byte, so that an escaped quote does not end the string. `byte` is
            // still the backslash on the next line, which keeps `inString` true.
            if (byte == '\\') ++i;
            inString = byte != '"';
        } else if (byte == '"') {
            inString = true;
        } else if (byte == '[' || byte == '{') {
            if (++depth > maxDepth) return true;
        } else if (byte == ']' || byte == '}') {
            --depth;
        }
    }
    return false;
}

bool fitsInteger(double number) {
    // The upper bound is excluded because 2^63 is one more than an int64 holds, while -2^63 fits.
    // NaN fails the first comparison and infinities fail a bound, so a number that passes can be
    // cast.
    return number == std::trunc(number) && number >= -0x1p63 && number < 0x1p63;
}

// Serves for one value: `write` moves the output away, and its `&&` ties the call to an rvalue.
class Writer {
public:
    explicit Writer(JsonStyle style) : isPretty_(style == JsonStyle::pretty) {}

    std::string write(const Json& value) && {
        writeValue(value, 0);
        // Strings are copied byte by byte, so invalid UTF-8 in them is still there at this point
        // and is repaired once for the whole text.
        return text::repairedUtf8(std::move(output_));
    }

private:
    void writeValue(const Json& value, std::size_t depth) {
        if (value.is_structured()) {
            writeContainer(value, depth);
        } else if (value.is_string()) {
            writeString(value.get_ref<const std::string&>());
        } else if (value.is_number_float()) {
            writeNumber(value.get<double>());
        } else {
            // Null, booleans and integers arrive here, whose text needs neither escapes nor
            // layout.
            output_ += value.dump();
        }
    }

    // Pretty output puts each element on a line of its own, two spaces deeper than its container,
    // and the closing bracket back at the container's depth. In the compact style `startLine` adds
    // nothing.
    void writeContainer(const Json& container, std::size_t depth) {
        output_ += container.is_object() ? '{' : '[';
        for (auto element = container.begin(); element != container.end(); ++element) {
            if (element != container.begin()) output_ += ',';
            startLine(depth + 1);
            if (container.is_object()) {
                writeString(element.key());
                output_ += isPretty_ ? " : " : ":";
            }
            writeValue(*element, depth + 1);
        }
        // An empty container stays on one line, as "{}" or "[]".
        if (!container.empty()) startLine(depth);
        output_ += container.is_object() ? '}' : ']';
    }

    void writeString(std::string_view text) {
        output_ += '"';
        for (const char byte : text) {
            switch (byte) {
                case '"': output_ += "\\\""; break;
                case '\\': output_ += "\\\\"; break;
                // JSON permits this escape without requiring it; a parser gives back the plain
                // slash.
                case '/': output_ += "\\/"; break;
                case '\b': output_ += "\\b"; break;
                case '\f': output_ += "\\f"; break;
                case '\n': output_ += "\\n"; break;
                case '\r': output_ += "\\r"; break;
                case '\t': output_ += "\\t"; break;
                default:
                    // The cast matters where `char` is signed: the bytes of non-ASCII characters
                    // would be negative there and pass for control characters.
                    if (static_cast<unsigned char>(byte) < ' ') {
                        output_ += "\\u00" + hexEncoded({&byte, 1});
                    } else {
                        output_ += byte;
                    }
            }
        }
        output_ += '"';
    }

    void writeNumber(double number) {
        // JSON has no notation for NaN or infinity.
        if (!std::isfinite(number)) throw JsonError("A number that is not finite cannot be written as JSON.");
        if (fitsInteger(number)) {
            // Whole numbers are written without an exponent: 1e6 gives "1000000", where `to_chars`
            // would give "1e+06". Negative zero becomes "0".
            output_ += std::to_string(static_cast<std::int64_t>(number));
            return;
        }
        char digits[32];
        // Gives the shortest text that reads back as the same double. That is at most 24
        // characters, so the buffer is large enough.
        output_.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
    }

    void startLine(std::size_t depth) {
        if (isPretty_) output_.append("\n").append(depth * 2, ' ');
    }

    bool isPretty_;
    std::string output_;
};

}  // namespace

// Returns a complete value or throws. Excessive nesting is reported first, even in a document that
// is also malformed.
Json parseJson(std::string_view document, int maxDepth) {
    if (isNestedDeeperThan(document, maxDepth)) throw JsonError("The data is nested too deeply.");
    // The library takes a NUL for the end of the text, and its own errors quote the document.
    if (document.find('\0') == document.npos) {
        Json value = Json::parse(document, nullptr, /*allow_exceptions=*/false);
        if (!value.is_discarded()) return value;
    }
    throw JsonSyntaxError();
}

std::string writeJson(const Json& value, JsonStyle style) {
    return Writer(style).write(value);
}

JsonReader JsonReader::member(std::string_view key) const {
    if (auto found = optionalMember(key)) return *std::move(found);
    throw JsonError(text::concat("The value \"", pathOfMember(key), "\" is missing."));
}

std::optional<JsonReader> JsonReader::optionalMember(std::string_view key) const {
    if (!value_->is_object()) fail("an object");
    const auto found = value_->find(key);
    // A null member counts as missing, so `member` refuses it and the optional readers give
    // nothing.
    if (found == value_->end() || found->is_null()) return std::nullopt;
    return JsonReader(*found, pathOfMember(key));
}

std::vector<std::pair<std::string, JsonReader>> JsonReader::members() const {
    if (!value_->is_object()) fail("an object");
    std::vector<std::pair<std::string, JsonReader>> result;
    for (const auto& [key, value] : value_->get_ref<const Json::object_t&>()) {
        // Members share the path "items.*" whatever their keys, so errors further down do not name
        // the key; the caller has it in the pair.
        result.emplace_back(key, JsonReader(value, pathOfMember("*")));
    }
    return result;
}

std::vector<JsonReader> JsonReader::elements() const {
    if (!value_->is_array()) fail("an array");
    std::vector<JsonReader> result;
    result.reserve(value_->size());
    // The path is built before the element is added, so `result.size()` is the element's own
    // index, beginning with "[0]".
    for (const Json& element : *value_) result.emplace_back(element, text::concat(path_, "[", result.size(), "]"));
    return result;
}

const std::string& JsonReader::string() const {
    if (!value_->is_string()) fail("a string");
    // This is a reference into the JSON value, not a copy, and lasts only as long as that value
    // does.
    return value_->get_ref<const std::string&>();
}

bool JsonReader::boolean() const {
    if (!value_->is_boolean()) fail("true or false");
    return value_->get<bool>();
}

double JsonReader::number() const {
    if (!value_->is_number()) fail("a number");
    // Integers are accepted too; beyond 2^53 the conversion may round them.
    return value_->get<double>();
}

std::int64_t JsonReader::integer() const {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
    // The library keeps parsed integers that are not negative as unsigned, and one above 2^63 - 1
    // would not survive the conversion below. Floats pass if they are whole: 3.0 reads as 3, and
    // 3.5 is refused.
    const bool fits = value_->is_number_unsigned() ? value_->get<std::uint64_t>() <= kLargest
                      : value_->is_number_float()  ? fitsInteger(value_->get<double>())
                                                   : value_->is_number_integer();
    if (!fits) fail("a whole number");
    return value_->get<std::int64_t>();
}

Uuid JsonReader::uuid() const {
    return parsed(Uuid::parse, "a UUID");
}

Bytes JsonReader::base64() const {
    return parsed(base64Decoded, "Base64 text");
}

Date JsonReader::iso8601() const {
    return parsed(Date::parseIso8601, "an ISO 8601 date");
}

std::vector<std::string> JsonReader::strings() const {
    std::vector<std::string> result;
    // One element that is not a string fails the whole list, and the error names its index.
    for (const JsonReader& element : elements()) result.push_back(element.string());
    return result;
}

std::optional<std::string> JsonReader::optionalString(std::string_view key) const {
    // Only a missing or null member gives nothing; one of another type still throws.
    if (const auto found = optionalMember(key)) return found->string();
    return std::nullopt;
}

std::optional<std::int64_t> JsonReader::optionalInteger(std::string_view key) const {
    if (const auto found = optionalMember(key)) return found->integer();
    return std::nullopt;
}

// Always throws, and the accessors rely on that: they read the value right after their check. An
// empty path means the root, which has no name to quote.
void JsonReader::fail(std::string_view expected) const {
    if (path_.empty()) throw JsonError(text::concat("The data is not ", expected, "."));
    throw JsonError(text::concat("The value \"", path_, "\" is not ", expected, "."));
}

std::string JsonReader::pathOfMember(std::string_view key) const {
    // The root adds no dot: "b" under the root is "b", and under "a" it is "a.b".
    return text::concat(path_, path_.empty() ? "" : ".", key);
}

}  // namespace quellio
