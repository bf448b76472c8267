#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TovrelCore/Backup/EncryptedBackupError.h"
#include "TovrelCore/Base/Bytes.h"

/// Seals a backup under a passphrase with AES-256-GCM, the key coming from PBKDF2-HMAC-SHA256 of the passphrase in
/// normal form C. Stateless, and slow on purpose: it belongs on a worker thread. Throws `EncryptedBackupError`.
///
///     "TVEB" | version | KDF | iterations (4, big-endian) | salt (16) | nonce (12) | ciphertext | tag (16)
///
/// Everything before the ciphertext is the header, which the tag covers as associated data.
namespace quellio::EncryptedBackupEnvelope {

inline constexpr std::string_view kMagic = "TVEB";
inline constexpr std::uint8_t kCurrentVersion = 1;
inline constexpr std::uint8_t kPBKDF2SHA256KDFID = 1;
inline constexpr std::uint32_t kDefaultIterations = 600'000;
inline constexpr std::uint32_t kMinIterations = 100'000;
inline constexpr std::uint32_t kMaxIterations = 5'000'000;
inline constexpr std::size_t kSaltLength = 16;
inline constexpr std::size_t kNonceLength = 12;
inline constexpr std::size_t kGCMTagLength = 16;
inline constexpr std::size_t kKeyLength = 32;
inline constexpr std::size_t kHeaderLength = 38;

struct Header {
    std::uint8_t version = kCurrentVersion;
    std::uint8_t kdfID = kPBKDF2SHA256KDFID;
    std::uint32_t iterations = kDefaultIterations;
    Bytes salt{};
    Bytes nonce{};

    bool operator==(const Header&) const = default;
};

Bytes encrypt(std::string_view plaintext, std::string_view passphrase, std::uint32_t iterations = kDefaultIterations);
/// Returns nothing of the plaintext unless all of it is authentic.
Bytes decrypt(std::string_view envelope, std::string_view passphrase);

/// Looks at the first four bytes only.
bool isEncryptedBackup(std::string_view bytes);
Header parseHeader(std::string_view envelope);

}  // namespace quellio::EncryptedBackupEnvelope
