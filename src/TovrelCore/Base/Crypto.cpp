/*
 * Computes SHA-256 digests and draws random bytes with OpenSSL, turning a failed call into a
 * `std::runtime_error`.
 */
#include "TovrelCore/Base/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace quellio {
namespace {

void require(bool succeeded, const char* failure) {
    if (!succeeded) throw std::runtime_error(failure);
}

constexpr const char* kDigestFailure = "SHA-256 is not available.";

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    // The null test comes first, so OpenSSL never gets a missing context. `context_` is already
    // constructed here, so it is freed even if this throws.
    require(context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) == 1, kDigestFailure);
}

Sha256& Sha256::update(std::string_view bytes) {
    require(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) == 1, kDigestFailure);
    return *this;
}

Bytes Sha256::finish() {
    Bytes digest(SHA256_DIGEST_LENGTH, '\0');
    require(EVP_DigestFinal_ex(context_.get(), reinterpret_cast<unsigned char*>(digest.data()), nullptr) == 1,
            kDigestFailure);
    return digest;
}

std::string sha256Hex(std::string_view bytes) {
    // The temporary lives until the whole expression is done, so chaining on the reference from
    // `update` is valid.
    return Sha256().update(bytes).finishHex();
}

Bytes randomBytes(std::size_t count) {
    Bytes bytes(count, '\0');
    // Without this check a failed call would hand out predictable bytes.
    require(RAND_bytes_ex(nullptr, reinterpret_cast<unsigned char*>(bytes.data()), count, 0) == 1,
            "The system has no random bytes to give.");
    return bytes;
}

}  // namespace quellio
