#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellio {

/// Small settings by key, in one private JSON file that every change replaces atomically. Nothing throws: a write that
/// fails is logged, and the value lasts until the program ends. A value of another type reads as absent. Main thread
/// only.
class UserDefaults {
public:
    /// Defaults that live in memory only.
    UserDefaults();
    /// Reads the file, which need not exist. One that cannot be read is set aside by the first change.
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();

    /// The program's own file, "defaults.json" in its configuration folder.
    static std::filesystem::path standardFile();
    /// The file of another suite, such as the former product's, in the same folder.
    static std::filesystem::path suiteFile(std::string_view suiteName);

    /// Whether a file was there but could not be read, so that what it held is unknown rather than absent.
    bool wasUnreadable() const;

    bool contains(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::vector<std::string>> stringList(std::string_view key) const;
    /// False when absent.
    bool boolean(std::string_view key) const;

    /// Why the values in memory are not in the file yet, in plain words such as "the disk is full"; nothing once they
    /// are.
    std::optional<std::string> unsavedReason() const;
    /// Writes the values again if the last write failed, and answers whether they are in the file now.
    bool saveIfUnsaved();

    void setString(std::string_view key, std::string_view value);
    void setStringList(std::string_view key, const std::vector<std::string>& value);
    void setBoolean(std::string_view key, bool value);
    void remove(std::string_view key);

private:
    struct Document;
    std::unique_ptr<Document> document_;
};

}  // namespace quellio
