#pragma once

#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellio {

/// A file system path as a clip holds it: the bytes that name the file, which need not be UTF-8 and never hold a NUL.
/// Shown as UTF-8 text, stored as text too, and opened by its own bytes.
class FilePath {
public:
    /// Nothing for bytes with a NUL, which no file name can hold.
    static std::optional<FilePath> fromBytes(std::string_view bytes);
    /// A path that `storedText` gave, or that older versions stored as it stands. Nothing for one with a NUL.
    static std::optional<FilePath> fromStoredText(std::string_view text);

    /// For a path that the program makes itself; a NUL in it is the caller's mistake and throws
    /// `std::invalid_argument`.
    FilePath(std::string bytes);
    FilePath(const char* bytes);
    FilePath(const std::filesystem::path& path);

    /// What the file system is given to open it.
    const std::string& bytes() const { return bytes_; }
    std::filesystem::path native() const { return bytes_; }
    /// For showing and searching: UTF-8, with a U+FFFD for each byte that is no UTF-8.
    std::string displayText() const;
    /// As the store, backups and the clip's hash hold it: the path itself when it is UTF-8 and does not begin with
    /// "file:", else its `file://` URL, which keeps every byte.
    std::string storedText() const;

    auto operator<=>(const FilePath&) const = default;
    bool operator==(const FilePath&) const = default;

private:
    struct Checked {};
    FilePath(Checked, std::string bytes) : bytes_(std::move(bytes)) {}

    std::string bytes_;
};

/// The stored texts of the paths, in order.
std::vector<std::string> storedTexts(const std::vector<FilePath>& paths);
/// The paths of stored texts, leaving out any that no file can have.
std::vector<FilePath> pathsFromStoredTexts(const std::vector<std::string>& texts);

}  // namespace quellio
