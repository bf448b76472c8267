/*
 * Seals bytes into an envelope and opens one again, either whole in memory or streamed from a file
 * descriptor. Both ways of opening parse the header first, derive the key from its salt and
 * iteration count, and run one `Cipher` over the ciphertext with the header as associated data.
 * The tag is checked last, so bytes that a streamed source hands out before its end are not yet
 * authenticated. A caller that must know beforehand runs `StreamedOpening::authenticate`, which
 * makes a full pass of its own.
 */
#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Base/Text.h"

namespace quellio::EncryptedBackupEnvelope {
namespace {

using enum EncryptedBackupError::Kind;

// The magic takes bytes 0 to 3, the salt 10 to 25 and the nonce 26 to 37; the assertion ties that
// end to the 38 of `kHeaderLength`.
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kKDFOffset = 5;
constexpr std::size_t kIterationsOffset = 6;
constexpr std::size_t kSaltOffset = 10;
constexpr std::size_t kNonceOffset = kSaltOffset + kSaltLength;
static_assert(kNonceOffset + kNonceLength == kHeaderLength);

const unsigned char* unsignedBytes(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

/// The key of one envelope, wiped when it goes.
class DerivedKey {
public:
    // Normalising comes first, so that an accent typed composed or decomposed gives the same key.
    // `header.salt` must hold `kSaltLength` bytes, since that many are read whatever its size.
    DerivedKey(std::string_view passphrase, const Header& header) {
        std::string normalised = text::nfc(passphrase);
        // OpenSSL takes the length as an int; a longer passphrase would be cut or read past its end.
        if (!std::in_range<int>(normalised.size())) {
            OPENSSL_cleanse(normalised.data(), normalised.size());
            throw EncryptedBackupError(keyDerivationFailed, 0);
        }
        const int status = PKCS5_PBKDF2_HMAC(
            normalised.data(), static_cast<int>(normalised.size()), unsignedBytes(header.salt), kSaltLength,
            static_cast<int>(header.iterations), EVP_sha256(), kKeyLength, bytes_.data());
        OPENSSL_cleanse(normalised.data(), normalised.size());
        if (status == 1) return;
        // A constructor that throws never gets its destructor run, so the key bytes are wiped
        // here.
        wipe();
        throw EncryptedBackupError(keyDerivationFailed, status);
    }
    ~DerivedKey() { wipe(); }
    DerivedKey(const DerivedKey&) = delete;
    DerivedKey& operator=(const DerivedKey&) = delete;

    const unsigned char* data() const { return bytes_.data(); }

private:
    void wipe() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

    std::array<unsigned char, kKeyLength> bytes_{};
};

/// One pass of AES-256-GCM. Once a step has failed, the remaining ones do nothing and the last one says so.
class Cipher {
public:
    // The values are what `EVP_CipherInit_ex` takes as its last argument: 0 decrypts, 1 encrypts.
    enum class Direction { open = 0, seal = 1 };

    // The context keeps its own form of the key, so `key` need not outlive this call. The nonce
    // length is not passed on: 12 bytes is OpenSSL's default for GCM.
    Cipher(Direction direction, const DerivedKey& key, std::string_view nonce, std::string_view associatedData) {
        ok_ = context_ && EVP_CipherInit_ex(context_.get(), EVP_aes_256_gcm(), nullptr, key.data(),
                                            unsignedBytes(nonce), static_cast<int>(direction)) == 1;
        // With a null output OpenSSL takes the input as associated data, authenticated but not
        // encrypted. It has to go in before any text.
        update(associatedData, nullptr);
    }

    // `input` must not point into `output`, because the resize may move those bytes.
    void appendTransformed(std::string_view input, Bytes& output) {
        const std::size_t start = output.size();
        output.resize(start + input.size());
        // For empty input `start` equals the size, where a string still allows indexing, and
        // nothing is written.
        transform(input, &output[start]);
    }

    /// `output` has room for all of `input`, and may be the same place.
    void transform(std::string_view input, char* output) {
        constexpr std::size_t kChunkSize = 1 << 20;  // OpenSSL counts in ints, and a backup can be larger
        // GCM gives out as many bytes as it takes in, so each chunk lands at its own offset: 2.5
        // MiB goes in at 0, 1 and 2 MiB, and `substr` cuts the last chunk to half.
        for (std::size_t done = 0; done < input.size(); done += kChunkSize) {
            update(input.substr(done, kChunkSize), output + done);
        }
    }

    // The tag exists only after the final step. A block of its size is appended even on failure,
    // so the result must be checked before `output` is used.
    bool finishAndAppendTag(Bytes& output) {
        Bytes tag(kGCMTagLength, '\0');
        const bool finished = finish() && exchangeTag(EVP_CTRL_GCM_GET_TAG, tag);
        output += tag;
        return finished;
    }

    // The reverse of sealing: the expected tag has to be set before the final step, which is where
    // OpenSSL compares it.
    bool finishAndVerify(Bytes tag) { return exchangeTag(EVP_CTRL_GCM_SET_TAG, tag) && finish(); }

private:
    void update(std::string_view input, char* output) {
        int written = 0;
        ok_ = ok_ && EVP_CipherUpdate(context_.get(), reinterpret_cast<unsigned char*>(output), &written,
                                      unsignedBytes(input), static_cast<int>(input.size())) == 1;
    }

    bool exchangeTag(int request, Bytes& tag) {
        return ok_ && EVP_CIPHER_CTX_ctrl(context_.get(), request, kGCMTagLength, tag.data()) == 1;
    }

    bool finish() {
        unsigned char unused[EVP_MAX_BLOCK_LENGTH];  // GCM holds nothing back
        int written = 0;
        return ok_ && EVP_CipherFinal_ex(context_.get(), unused, &written) == 1;
    }

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context_{EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free};
    bool ok_ = false;
};

// Holds for sealing and for headers read back. The upper bound limits how long a header can make
// the derivation take, and keeps the count within the int that OpenSSL wants.
void checkIterations(std::uint32_t iterations) {
    if (iterations < kMinIterations || iterations > kMaxIterations) {
        throw EncryptedBackupError(invalidIterations, iterations);
    }
}

// Must give back exactly the bytes that `parseHeader` accepted, since `DecipheringSource` uses the
// result as associated data. The count goes most significant byte first: 600,000 becomes 00 09 27
// C0.
Bytes encodeHeader(const Header& header) {
    Bytes bytes(kMagic);
    bytes += static_cast<char>(header.version);
    bytes += static_cast<char>(header.kdfID);
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(header.iterations >> shift);
    return bytes + header.salt + header.nonce;
}

// The bytes have to be unsigned: C0 as a negative char would set all the higher bits. 00 09 27 C0
// grows through 0x9 and 0x927 to 0x927C0, which is 600,000.
std::uint32_t decodeBigEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const unsigned char byte : bytes) value = value << 8 | byte;
    return value;
}

}  // namespace

Bytes encrypt(std::string_view plaintext, std::string_view passphrase, std::uint32_t iterations) {
    if (passphrase.empty()) throw EncryptedBackupError(emptyPassphrase);
    checkIterations(iterations);
    // Both are asked for anew on each call, because GCM loses its protection when a key and nonce
    // pair repeats.
    const Header header{.iterations = iterations, .salt = randomBytes(kSaltLength), .nonce = randomBytes(kNonceLength)};

    Bytes envelope = encodeHeader(header);
    envelope.reserve(kHeaderLength + plaintext.size() + kGCMTagLength);
    // `envelope` holds just the header here, and the constructor has finished reading it before
    // the next line makes it grow. The temporary key is wiped at the end of this statement.
    Cipher cipher(Cipher::Direction::seal, DerivedKey(passphrase, header), header.nonce, envelope);
    cipher.appendTransformed(plaintext, envelope);
    if (!cipher.finishAndAppendTag(envelope)) throw std::runtime_error("The backup could not be encrypted.");
    return envelope;
}

// The header is judged before the passphrase, so a foreign or truncated envelope is reported as
// such even when no passphrase is given.
Bytes decrypt(std::string_view envelope, std::string_view passphrase) {
    const Header header = parseHeader(envelope);
    if (passphrase.empty()) throw EncryptedBackupError(emptyPassphrase);
    // `parseHeader` has made sure of at least 38 + 16 = 54 bytes, so this cannot wrap; at exactly
    // 54 the ciphertext is empty.
    const std::size_t tagOffset = envelope.size() - kGCMTagLength;

    Bytes plaintext;
    Cipher cipher(Cipher::Direction::open, DerivedKey(passphrase, header), header.nonce,
                  envelope.substr(0, kHeaderLength));
    cipher.appendTransformed(envelope.substr(kHeaderLength, tagOffset - kHeaderLength), plaintext);
    if (!cipher.finishAndVerify(Bytes(envelope.substr(tagOffset)))) {
        OPENSSL_cleanse(plaintext.data(), plaintext.size());  // unauthenticated, and perhaps someone else's
        throw EncryptedBackupError(authenticationFailed);
    }
    return plaintext;
}

bool isEncryptedBackup(std::string_view bytes) {
    return bytes.starts_with(kMagic);
}

Header parseHeader(std::string_view envelope) {
    return parseHeader(envelope, envelope.size());
}

Header parseHeader(std::string_view envelope, std::uint64_t length) {
    // Comes before the length checks so that ten bytes of some other format are refused for their
    // magic. Fewer than four bytes cannot be told apart and count as truncated.
    if (envelope.size() >= kMagic.size() && !isEncryptedBackup(envelope)) throw EncryptedBackupError(invalidMagic);
    if (length < kHeaderLength + kGCMTagLength || envelope.size() < kHeaderLength) {
        throw EncryptedBackupError(truncatedEnvelope);
    }
    if (length > kMaxEnvelopeLength) {
        throw EncryptedBackupError(oversizedEnvelope, static_cast<std::int64_t>(kMaxEnvelopeLength));
    }

    Header header{.version = static_cast<std::uint8_t>(envelope[kVersionOffset]),
                  .kdfID = static_cast<std::uint8_t>(envelope[kKDFOffset]),
                  .iterations = decodeBigEndian(envelope.substr(kIterationsOffset, sizeof(std::uint32_t))),
                  .salt = Bytes(envelope.substr(kSaltOffset, kSaltLength)),
                  .nonce = Bytes(envelope.substr(kNonceOffset, kNonceLength))};
    if (header.version != kCurrentVersion) throw EncryptedBackupError(unsupportedVersion, header.version);
    if (header.kdfID != kPBKDF2SHA256KDFID) throw EncryptedBackupError(unsupportedKDF, header.kdfID);
    checkIterations(header.iterations);
    return header;
}

// Gives the derived key a name that the header can declare, while `DerivedKey` itself stays local.
class StreamedOpening::Key : public DerivedKey {
    using DerivedKey::DerivedKey;
};

namespace {

/// The plaintext of an envelope in a file, deciphered in the caller's buffer. At the end it checks the tag.
class DecipheringSource : public ByteSource {
public:
    // `length` must already have passed `parseHeader`, or the subtractions wrap. In a file of
    // 1,054 bytes the ciphertext is the 1,000 bytes from 38 and the tag starts at 1,038.
    DecipheringSource(int descriptor, std::uint64_t length, const Header& header, const DerivedKey& key)
        : ciphertext_(descriptor, kHeaderLength, length - kHeaderLength - kGCMTagLength),
          tag_(descriptor, length - kGCMTagLength, kGCMTagLength),
          cipher_(Cipher::Direction::open, key, header.nonce, encodeHeader(header)) {}

    // A count of zero marks the end, and only then is the tag checked, after the last plaintext
    // has gone out. `isVerified_` lets a caller read again past the end without finishing the
    // cipher twice.
    std::size_t read(char* buffer, std::size_t capacity) override {
        const std::size_t count = ciphertext_.read(buffer, capacity);
        if (count > 0) {
            cipher_.transform({buffer, count}, buffer);
        } else if (!isVerified_) {
            Bytes tag(kGCMTagLength, '\0');
            readExactly(tag_, tag);
            if (!cipher_.finishAndVerify(std::move(tag))) throw EncryptedBackupError(authenticationFailed);
            isVerified_ = true;
        }
        return count;
    }

    std::uint64_t bytesRead() const { return ciphertext_.bytesRead(); }

private:
    FileRangeSource ciphertext_;
    FileRangeSource tag_;
    Cipher cipher_;
    bool isVerified_ = false;
};

}  // namespace

// The descriptor is kept as a plain number and not closed by this class, so it must stay open for
// later calls.
StreamedOpening::StreamedOpening(int descriptor, std::uint64_t length, std::string_view passphrase)
    : descriptor_(descriptor), length_(length) {
    // A file shorter than a header is read as far as it goes, so that `parseHeader` can name the
    // fault.
    Bytes start(std::min<std::uint64_t>(length, kHeaderLength), '\0');
    FileRangeSource header(descriptor, 0, start.size());
    readExactly(header, start);
    header_ = parseHeader(start, length);
    if (passphrase.empty()) throw EncryptedBackupError(emptyPassphrase);
    key_ = std::make_unique<Key>(passphrase, header_);
}

// Defined here because `unique_ptr` needs the complete `Key` to delete it.
StreamedOpening::~StreamedOpening() = default;

// GCM adds no padding, so plaintext and ciphertext are equally long.
std::uint64_t StreamedOpening::plaintextLength() const {
    return length_ - kHeaderLength - kGCMTagLength;
}

// The read that returns zero is the one that checks the tag, so a normal return means that the
// whole ciphertext was authentic.
void StreamedOpening::authenticate(const std::function<void(std::uint64_t)>& progress) const {
    DecipheringSource source(descriptor_, length_, header_, *key_);
    Bytes buffer(64 * 1024, '\0');
    while (source.read(buffer.data(), buffer.size()) > 0) {
        if (progress) progress(source.bytesRead());
    }
    OPENSSL_cleanse(buffer.data(), buffer.size());
}

// Each call starts a new cipher at the first byte, whatever `authenticate` or an earlier source
// has read.
std::unique_ptr<ByteSource> StreamedOpening::plaintext() const {
    return std::make_unique<DecipheringSource>(descriptor_, length_, header_, *key_);
}

}  // namespace quellio::EncryptedBackupEnvelope
