/*
 * Judges a passphrase and its confirmation, normalising them only when their bytes differ.
 */
#include "TovrelCore/Backup/EncryptedBackupPassphraseValidator.h"

#include "TovrelCore/Base/Text.h"

namespace quellio::EncryptedBackupPassphraseValidator {

ValidationResult validateExport(std::string_view passphrase, std::string_view confirmation) {
    if (passphrase.empty() || confirmation.empty()) return {};
    // An accented letter typed as one code point matches the same letter typed with a combining
    // accent.
    if (passphrase == confirmation || text::nfc(passphrase) == text::nfc(confirmation)) return {.isValid = true};
    return {.message = "Passphrases do not match."};
}

}  // namespace quellio::EncryptedBackupPassphraseValidator
