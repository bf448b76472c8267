/*
 * Turns an error's kind and optional number into its message once, at construction, and keeps the
 * kind beside it for callers that branch on it.
 */
#include "TovrelCore/Backup/EncryptedBackupError.h"

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

std::string description(EncryptedBackupError::Kind kind, std::int64_t number) {
    using enum EncryptedBackupError::Kind;
    switch (kind) {
        case unsupportedVersion: return text::concat("Unsupported encrypted backup version (", number, ").");
        case unsupportedKDF: return text::concat("Unsupported encrypted backup key derivation method (", number, ").");
        case invalidIterations: return text::concat("Unsupported encrypted backup iteration count (", number, ").");
        case keyDerivationFailed: return text::concat("Key derivation failed (status ", number, ").");
        case emptyPassphrase: return "A passphrase is required.";
        case passphraseRequired: return "This backup is encrypted and requires a passphrase to import.";
        case invalidMagic: return "File does not start with the Quellio encrypted backup header.";
        case truncatedEnvelope: return "Encrypted backup file is truncated or incomplete.";
        case oversizedEnvelope:
            // The shift gives whole GiB, rounded down: the envelope bound of 2^36 + 22 bytes shows
            // as 64.
            return text::concat("Encrypted backup file is larger than any Quellio backup can be (", number >> 30,
                                " GiB at most).");
        // Leaves for the text after the switch, which also serves a value outside the enumeration.
        // Without a `default`, compilers can warn of a kind left out.
        case authenticationFailed: break;
    }
    // Names both causes because the tag check fails alike for either.
    return "Incorrect passphrase or tampered encrypted backup file.";
}

}  // namespace

EncryptedBackupError::EncryptedBackupError(Kind kind, std::int64_t number)
    : std::runtime_error(description(kind, number)), kind_(kind) {}

}  // namespace quellio
