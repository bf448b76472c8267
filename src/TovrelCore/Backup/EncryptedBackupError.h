#pragma once

#include <cstdint>
#include <stdexcept>

namespace quellio {

/// Why a backup could not be sealed or opened. `what()` is shown to the user as it is.
class EncryptedBackupError : public std::runtime_error {
public:
    enum class Kind {
        unsupportedVersion,
        unsupportedKDF,
        invalidIterations,
        keyDerivationFailed,
        emptyPassphrase,
        passphraseRequired,
        invalidMagic,
        truncatedEnvelope,
        authenticationFailed,
        /// Longer than any envelope can be; the number is that bound in bytes.
        oversizedEnvelope,
    };

    /// The first four kinds and the last name the offending number in their text.
    explicit EncryptedBackupError(Kind kind, std::int64_t number = 0);

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace quellio
