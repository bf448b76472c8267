#pragma once

#include <stdexcept>
#include <string>

namespace quellio {

/// Why a pinboard import from the other clipboard manager's database stopped. `what()` is for the user.
class PasteImportError : public std::runtime_error {
public:
    enum class Kind {
        openFailed,
        queryFailed,
        backupFailed,
        databaseNotFound,
        backupAlreadyExists,
        symlinkNotAllowed,
    };

    /// The first three kinds carry a detail.
    explicit PasteImportError(Kind kind, std::string detail = {});

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }

    bool operator==(const PasteImportError& other) const { return kind_ == other.kind_ && detail_ == other.detail_; }

private:
    Kind kind_;
    std::string detail_;
};

}  // namespace quellio
