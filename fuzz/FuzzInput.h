#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// What the harnesses share: the fuzzer's bytes as text, cut into the fields that a harness needs, and a way to stop
/// the run when the code breaks a promise that its header makes.
namespace quellio::fuzz {

/// A new folder of the system's temporary one, removed with what it holds when the fuzzer exits.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).native();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Never part of UTF-8, so that each field can still be valid text.
inline constexpr char kFieldSeparator = '\xFF';

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Exactly `count` fields: missing ones are empty, and the last one takes the rest of the input.
inline std::vector<std::string_view> fields(std::string_view input, std::size_t count) {
    std::vector<std::string_view> result;
    while (result.size() + 1 < count) {
        const std::size_t end = input.find(kFieldSeparator);
        result.push_back(input.substr(0, end));
        input = end == input.npos ? std::string_view() : input.substr(end + 1);
    }
    result.push_back(input);
    return result;
}

/// A number from 0 to 255 taken from the front of the field, which loses that byte.
inline std::size_t takeByte(std::string_view& field) {
    if (field.empty()) return 0;
    const auto byte = static_cast<unsigned char>(field.front());
    field.remove_prefix(1);
    return byte;
}

inline void require(bool condition, const char* promise) {
    if (condition) return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

}  // namespace quellio::fuzz
