/*
 * Keeps settings as one JSON object in memory and writes the whole object to its file after a
 * change. Getters read through `Document::at`, setters go through `Document::set`, which skips
 * needless writes, and `save` catches a failure and remembers its reason. The values in memory
 * stay valid then, and `saveIfUnsaved` can try again. A file that could not be read is renamed
 * before the first write replaces it.
 */
#include "TovrelPlatform/Files/UserDefaults.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>

#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Store/FailureReason.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelPlatform/Files/UserFolders.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

constexpr Logger kLog("settings");
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

/// An empty object when there is no file; nothing when there is one that cannot be read.
std::optional<Json> readObject(const fs::path& file) {
    // `O_NONBLOCK` keeps the open from waiting forever if the path is a FIFO without a writer.
    const FileDescriptor descriptor(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!descriptor && errno == ENOENT) return Json::object();
    const std::optional<Bytes> bytes = descriptor.readAll(kMaxFileBytes);
    if (!bytes) return std::nullopt;
    try {
        Json value = parseJson(*bytes);
        // Valid JSON that is no object, such as a list, counts as unreadable too.
        if (value.is_object()) return value;
    } catch (const JsonError& error) {
        kLog.error("The defaults file is damaged: ", error.what());
    }
    return std::nullopt;
}

/// Keeps a file that could not be read beside the new one. One that has gone since needs nothing more.
void setAside(const fs::path& file) {
    std::error_code error;
    // "defaults.json" becomes "defaults.json.unreadable"; an earlier file of that name is
    // replaced. Any failure but a missing file throws, which stops `save` before it overwrites the
    // original.
    fs::rename(file, fs::path(file) += ".unreadable", error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw fs::filesystem_error("Could not set the defaults file aside", file, error);
    }
}

}  // namespace

struct UserDefaults::Document {
    /// Empty for defaults in memory.
    fs::path file;
    Json values = Json::object();
    // Stays true for the life of the object, while `mustSetAside` is cleared once the old file has
    // been moved.
    bool wasUnreadable = false;
    bool mustSetAside = false;
    // Stays true for defaults in memory, since `save` returns before touching it.
    bool isSaved = true;
    std::string unsavedReason;

    // A missing key gives a shared null value, so getters need no separate case for it.
    const Json& at(std::string_view key) const {
        static const Json kAbsent;
        const auto found = values.find(key);
        return found == values.end() ? kAbsent : *found;
    }

    void set(std::string_view key, Json value) {
        // An equal value is skipped only while the file is up to date; after a failed save,
        // setting the same value again retries the write.
        if (isSaved && at(key) == value) return;
        values[std::string(key)] = std::move(value);
        save();
    }

    void save() {
        if (file.empty()) return;
        // Becomes true again only after the write has returned, so an exception at any step leaves
        // the document marked unsaved.
        isSaved = false;
        try {
            // People link their configuration into a folder of their own; the link must survive.
            const fs::path target = fs::weakly_canonical(file);
            if (mustSetAside) setAside(target);
            // Cleared before the write: if that fails, the next attempt must not move a file aside
            // again.
            mustSetAside = false;
            if (!fs::exists(target.parent_path())) createPrivateDirectory(target.parent_path());
            writePrivateAtomicFile(writeJson(values, JsonStyle::pretty), target, "defaults file");
            isSaved = true;
        } catch (const std::exception& error) {
            unsavedReason = failureReason(error);
            kLog.error("Failed to save the defaults: ", unsavedReason, " (", error.what(), ")");
        }
    }
};

UserDefaults::UserDefaults() : document_(std::make_unique<Document>()) {}

// Only reads. After an unreadable file the values start empty, and the file stays in place until
// the first save.
UserDefaults::UserDefaults(fs::path file) : UserDefaults() {
    std::optional<Json> values = readObject(file);
    document_->file = std::move(file);
    document_->wasUnreadable = document_->mustSetAside = !values;
    if (values) document_->values = std::move(*values);
}

UserDefaults::~UserDefaults() = default;

fs::path UserDefaults::standardFile() {
    return suiteFile("defaults");
}

fs::path UserDefaults::suiteFile(std::string_view suiteName) {
    return userFolders::configuration() / "Quellio" / text::concat(suiteName, ".json");
}

bool UserDefaults::wasUnreadable() const {
    return document_->wasUnreadable;
}

// The reason of the latest failed save, or nothing once a save has succeeded.
std::optional<std::string> UserDefaults::unsavedReason() const {
    return document_->isSaved ? std::nullopt : std::optional(document_->unsavedReason);
}

bool UserDefaults::saveIfUnsaved() {
    if (!document_->isSaved) document_->save();
    return document_->isSaved;
}

bool UserDefaults::contains(std::string_view key) const {
    // A key stored as JSON null counts as absent.
    return !document_->at(key).is_null();
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    const Json& value = document_->at(key);
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringList(std::string_view key) const {
    const Json& value = document_->at(key);
    // One entry that is no string rejects the whole list, while an empty array gives an empty
    // list.
    if (!value.is_array() || !std::all_of(value.begin(), value.end(), std::mem_fn(&Json::is_string)))
        return std::nullopt;
    return value.get<std::vector<std::string>>();
}

bool UserDefaults::boolean(std::string_view key) const {
    // Only JSON true counts: a missing key, the number 1 and the text "true" all give false.
    return document_->at(key) == true;
}

void UserDefaults::setString(std::string_view key, std::string_view value) {
    document_->set(key, value);
}

void UserDefaults::setStringList(std::string_view key, const std::vector<std::string>& value) {
    document_->set(key, value);
}

void UserDefaults::setBoolean(std::string_view key, bool value) {
    document_->set(key, value);
}

void UserDefaults::remove(std::string_view key) {
    // Removing an absent key writes nothing.
    if (document_->values.erase(std::string(key)) > 0) document_->save();
}

}  // namespace quellio
