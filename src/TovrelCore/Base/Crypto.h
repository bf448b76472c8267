#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "TovrelCore/Base/Bytes.h"

struct evp_md_ctx_st;

namespace quellio {

/// A SHA-256 digest that is fed piece by piece.
class Sha256 {
public:
    Sha256();

    Sha256& update(std::string_view bytes);
    /// The 32 bytes of the digest. Nothing can be added afterwards.
    Bytes finish();
    /// The digest as 64 lower-case hex digits.
    std::string finishHex() { return hexEncoded(finish()); }

private:
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

std::string sha256Hex(std::string_view bytes);

/// Bytes fit for keys and salts. Throws `std::runtime_error` when the system has none to give.
Bytes randomBytes(std::size_t count);

}  // namespace quellio
