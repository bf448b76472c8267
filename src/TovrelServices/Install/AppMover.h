#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quellio {

/// `what()` is the detail.
class AppMoverError : public std::runtime_error {
public:
    enum class Kind { copyFailed, signatureInvalid, replaceFailed, oldCopyLeftInTrash };

    AppMoverError(Kind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}

    Kind kind() const { return kind_; }
    std::string_view name() const;

private:
    Kind kind_;
};

/// Puts a copy of an application bundle in place so that a failure at any step leaves the old copy usable. Blocks the
/// calling thread.
class AppMover {
public:
    /// All but `remove` throw when they fail.
    struct Operations {
        using Path = std::filesystem::path;

        std::function<void(const Path& source, const Path& destination)> copyBundle;
        std::function<void(const Path& bundle)> verifySignature;
        /// Answers where the item now is, when that is known.
        std::function<std::optional<Path>(const Path& item)> trash;
        /// Never replaces.
        std::function<void(const Path& from, const Path& to)> move;
        std::function<void(const Path& item)> remove;

        static Operations live();
    };

    explicit AppMover(Operations operations) : operations_(std::move(operations)) {}

    /// Throws `AppMoverError`, or whatever copying or verifying has thrown.
    void install(const std::filesystem::path& source, const std::filesystem::path& destination,
                 bool replacingExisting) const;

private:
    void replace(const std::filesystem::path& destination, const std::filesystem::path& staged) const;

    Operations operations_;
};

}  // namespace quellio
