#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Whether the two passphrases of an encrypted export may be used. Any thread.
namespace quellio::EncryptedBackupPassphraseValidator {

struct ValidationResult {
    bool isValid = false;
    /// Only for two passphrases that differ; an empty field is no mistake yet.
    std::optional<std::string> message;

    bool operator==(const ValidationResult&) const = default;
};

/// Any passphrase typed twice the same is valid. "The same" is as the envelope sees it: in normal form C.
ValidationResult validateExport(std::string_view passphrase, std::string_view confirmation);

}  // namespace quellio::EncryptedBackupPassphraseValidator
