#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quellio {

/// The main group of a ".desktop" file. Any thread.
class DesktopEntry {
public:
    /// Nothing for what is not a regular file with that group.
    static std::optional<DesktopEntry> read(const std::filesystem::path& file);

    /// Replaces the file at once and whole, making its folders. Throws `std::system_error`.
    static void write(const std::filesystem::path& file, std::string_view text);

    /// A value of a string key, such as a path for `Icon`, with line breaks and backslashes escaped.
    static std::string stringValue(std::string_view value);

    /// The value of an `Exec` key that runs this program without arguments, whatever characters its path holds.
    static std::string execValue(const std::filesystem::path& program);

    /// Empty when absent.
    std::string value(std::string_view key) const;
    /// In the user's language, where the file has it.
    std::string localizedValue(std::string_view key) const;
    bool isTrue(std::string_view key) const { return value(key) == "true"; }
    bool hasCategory(std::string_view category) const;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace quellio
