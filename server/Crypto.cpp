/*
 * Wraps OpenSSL's random generator and SHA-256 functions, with tokens and digests returned as
 * lowercase hex. Tokens and game ids both draw through randomBytes, so a failing generator throws
 * instead of leaving unfilled bytes in use. The functions keep no state between calls.
 */
#include "server/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace server {
namespace {

std::string hex(const unsigned char* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High four bits first: byte 0xA7 becomes "a7".
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

void randomBytes(unsigned char* out, int size) {
    if (RAND_bytes(out, size) != 1) throw std::runtime_error("no random bytes from the system");
}

}  // namespace

std::string randomToken() {
    unsigned char bytes[16];
    randomBytes(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

std::string sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return hex(digest, sizeof digest);
}

std::string keyedHashHex(std::string_view key, std::string_view text) {
    // Sized for the largest digest; HMAC stores the real length in size, 32 bytes for SHA-256,
    // which gives 64 characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size);
    return hex(digest, size);
}

std::int64_t randomGameId() {
    unsigned char bytes[4];
    randomBytes(bytes, sizeof bytes);
    // The mask clears the top bit, leaving 0 to 2147483647; zero, as from bytes 80 00 00 00, is
    // then replaced by 1.
    const std::uint32_t value = (std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                 std::uint32_t(bytes[2]) << 8 | bytes[3]) &
                                0x7FFFFFFFu;
    return value == 0 ? 1 : value;
}

}  // namespace server
