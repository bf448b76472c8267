#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "TovrelCore/Backup/EncryptedBackupError.h"
#include "TovrelCore/Base/ByteSource.h"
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
/// AES-GCM seals at most 2^39 - 256 bits under one nonce, so no envelope that was ever written is longer.
inline constexpr std::uint64_t kMaxPlaintextLength = (std::uint64_t{1} << 36) - 32;
inline constexpr std::uint64_t kMaxEnvelopeLength = kHeaderLength + kMaxPlaintextLength + kGCMTagLength;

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
/// `parseHeader` for an envelope of `length` bytes that begins with `start`, which need hold only its header, and
/// refuses a length that no envelope can have.
Header parseHeader(std::string_view start, std::uint64_t length);

/// Opens an envelope in a file, a buffer at a time, so that its size does not matter to memory.
class StreamedOpening {
public:
    /// Reads and checks the header and derives the key, which is slow. Throws as `decrypt` does.
    StreamedOpening(int descriptor, std::uint64_t length, std::string_view passphrase);
    ~StreamedOpening();
    StreamedOpening(const StreamedOpening&) = delete;
    StreamedOpening& operator=(const StreamedOpening&) = delete;

    std::uint64_t plaintextLength() const;
    /// Reads the whole ciphertext once and checks its tag, keeping none of the plaintext: a wrong passphrase is told
    /// before anything acts on what it would give. `progress` sees the bytes done after each buffer.
    void authenticate(const std::function<void(std::uint64_t)>& progress = {}) const;
    /// The plaintext from its start. Its end checks the tag again, and throws when the file has changed.
    std::unique_ptr<ByteSource> plaintext() const;

private:
    class Key;

    int descriptor_;
    std::uint64_t length_;
    Header header_;
    std::unique_ptr<Key> key_;
};

}  // namespace quellio::EncryptedBackupEnvelope
