// Opens an encrypted backup with a fixed passphrase. The header cannot ask for fewer than 100,000 rounds of key
// derivation, so every input that gets past the header costs tens of milliseconds.

#include "FuzzInput.h"
#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quellio;
    const std::string_view envelope = fuzz::bytesOf(data, size);
    try {
        const Bytes plaintext = EncryptedBackupEnvelope::decrypt(envelope, "fuzz passphrase");
        fuzz::require(
            plaintext.size() == size - EncryptedBackupEnvelope::kHeaderLength - EncryptedBackupEnvelope::kGCMTagLength,
            "the plaintext is as long as the ciphertext");
    } catch (const EncryptedBackupError&) {
    }
    return 0;
}
