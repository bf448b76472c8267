#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"
#include "TovrelCore/Base/Uuid.h"

namespace quellio {

/// Only declared here, because the library is slow to compile: sources that hold one include <nlohmann/json.hpp>.
using Json = nlohmann::json;

/// A document that is not JSON or lacks the expected shape. The text names the place, never the content.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The bytes are no JSON at all, or they end before the document does.
class JsonSyntaxError : public JsonError {
public:
    JsonSyntaxError() : JsonError("The data is not valid JSON.") {}
};

/// Throws `JsonError`, also when containers are nested deeper than `maxDepth`.
Json parseJson(std::string_view document, int maxDepth = 512);

enum class JsonStyle { compact, pretty };

/// Keys are sorted, "/" is escaped, a whole number has no fraction and invalid UTF-8 is repaired. Throws `JsonError`
/// for a number that is not finite.
std::string writeJson(const Json& value, JsonStyle style = JsonStyle::compact);

/// Reads a value without the library's silent conversions: anything but the type asked for throws `JsonError`. It
/// refers to the value, which must outlive it.
class JsonReader {
public:
    explicit JsonReader(const Json& value, std::string path = {}) : value_(&value), path_(std::move(path)) {}
    explicit JsonReader(Json&&) = delete;

    const Json& value() const { return *value_; }

    JsonReader member(std::string_view key) const;
    /// Nothing when the member is missing or null.
    std::optional<JsonReader> optionalMember(std::string_view key) const;
    std::vector<std::pair<std::string, JsonReader>> members() const;
    std::vector<JsonReader> elements() const;

    const std::string& string() const;
    bool boolean() const;
    double number() const;
    /// Takes 3 and 3.0, but neither 3.5 nor a number out of range.
    std::int64_t integer() const;
    Uuid uuid() const;
    Bytes base64() const;
    Date iso8601() const;
    std::vector<std::string> strings() const;
    std::optional<std::string> optionalString(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;

    /// Reads a string through `parse`, which answers with an empty optional when it refuses the text.
    template <typename Parse>
    auto parsed(Parse parse, std::string_view expected) const {
        auto result = parse(string());
        if (!result) fail(expected);
        return *std::move(result);
    }

    /// Throws the error that says what was expected at this place.
    [[noreturn]] void fail(std::string_view expected) const;

private:
    std::string pathOfMember(std::string_view key) const;

    const Json* value_;
    std::string path_;
};

}  // namespace quellio
