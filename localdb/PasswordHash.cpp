#include "PasswordHash.h"

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sodium.h>

#include <optional>
#include <stdexcept>

namespace localdb {
namespace {

constexpr const char* kArgon2idPrefix = "ARGON2ID$";
constexpr const char* kPbkdf2Prefix = "PBKDF2-SHA512$";
constexpr size_t kSaltBytes = crypto_pwhash_argon2id_SALTBYTES;
constexpr size_t kArgon2idBytes = 32;
constexpr int kPbkdf2Bytes = 64;
constexpr unsigned kMaxMemoryKiB = 1024 * 1024;  // 1 GiB
constexpr unsigned kMaxPasses = 100;
// The earlier form was written with 210,000 iterations at most; a count far above is a damaged entry.
constexpr unsigned kMaxPbkdf2Iterations = 10 * 210000;

static_assert(kSaltBytes == 16);
static_assert(kCheapestVerifierCost.memoryKiB * 1024 == crypto_pwhash_argon2id_MEMLIMIT_MIN);
static_assert(kCheapestVerifierCost.passes == crypto_pwhash_argon2id_OPSLIMIT_MIN);

void startSodium() {
    static const bool started = sodium_init() >= 0;  // once, before the first use; thread-safe
    if (!started) throw std::runtime_error("libsodium cannot start");
}

std::string hex(const unsigned char* data, size_t size) {
    std::string out(2 * size + 1, '\0');  // sodium_bin2hex writes a closing NUL
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}

// Exactly `size` bytes from 2 * size hex digits; nothing for any other text.
std::optional<std::string> bytesOfHex(const std::string& text, size_t size) {
    if (text.size() != 2 * size) return std::nullopt;
    std::string bytes(size, '\0');
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), size, text.data(), text.size(), nullptr,
                       &length, &end) != 0 ||
        length != size || end != text.data() + text.size())
        return std::nullopt;
    return bytes;
}

bool sameBytes(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string costText(VerifierCost cost) {
    return "m=" + std::to_string(cost.memoryKiB) + ",t=" + std::to_string(cost.passes) + ",p=1";
}

std::string argon2id(const std::string& salt, const std::string& password, VerifierCost cost) {
    startSodium();
    std::string out(kArgon2idBytes, '\0');
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(out.data()), out.size(), password.data(), password.size(),
                      reinterpret_cast<const unsigned char*>(salt.data()), cost.passes,
                      static_cast<size_t>(cost.memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("no memory for the password verifier (" + costText(cost) + ")");
    return out;
}

// The digits at `pos` (no sign, no blanks, at most 9), moving past them.
std::optional<unsigned> readNumber(const std::string& text, size_t& pos) {
    const size_t start = pos;
    unsigned value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 9)
        value = value * 10 + static_cast<unsigned>(text[pos++] - '0');
    if (pos == start || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')) return std::nullopt;
    return value;
}

bool readText(const std::string& text, size_t& pos, const std::string& expected) {
    if (text.compare(pos, expected.size(), expected) != 0) return false;
    pos += expected.size();
    return true;
}

bool argon2idMatches(const std::string& saltHex, const std::string& hash, const std::string& password) {
    size_t pos = 0;
    std::optional<unsigned> memoryKiB, passes;
    if (!readText(hash, pos, kArgon2idPrefix) || !readText(hash, pos, "m=") || !(memoryKiB = readNumber(hash, pos)) ||
        !readText(hash, pos, ",t=") || !(passes = readNumber(hash, pos)) || !readText(hash, pos, ",p=1$"))
        return false;
    const VerifierCost cost{*memoryKiB, *passes};
    const auto stored = bytesOfHex(hash.substr(pos), kArgon2idBytes);
    const auto salt = bytesOfHex(saltHex, kSaltBytes);
    if (!verifierCostAccepted(cost) || !stored || !salt) return false;
    return sameBytes(argon2id(*salt, password, cost), *stored);
}

// The earlier form: PBKDF2-HMAC-SHA512 over the salt's hex text.
bool pbkdf2Matches(const std::string& salt, const std::string& hash, const std::string& password) {
    size_t pos = 0;
    std::optional<unsigned> iterations;
    if (!readText(hash, pos, kPbkdf2Prefix) || !(iterations = readNumber(hash, pos)) || !readText(hash, pos, "$"))
        return false;
    const auto stored = bytesOfHex(hash.substr(pos), kPbkdf2Bytes);
    if (*iterations < 1 || *iterations > kMaxPbkdf2Iterations || !stored) return false;
    std::string out(kPbkdf2Bytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          static_cast<int>(*iterations), EVP_sha512(), kPbkdf2Bytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return sameBytes(out, *stored);
}

// The form before: SHA-256 of salt, NUL and password, then 200 more rounds over salt and the previous
// digest in hex.
bool sha256Matches(const std::string& salt, const std::string& hash, const std::string& password) {
    auto sha256Hex = [](const std::string& data) {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
        return hex(digest, sizeof digest);
    };
    if (hash.size() != 2 * SHA256_DIGEST_LENGTH) return false;
    std::string digest = sha256Hex(salt + '\0' + password);
    for (int i = 0; i < 200; ++i) digest = sha256Hex(salt + digest);
    return sameBytes(digest, hash);
}

}  // namespace

bool verifierCostAccepted(VerifierCost cost) {
    return cost.memoryKiB >= kCheapestVerifierCost.memoryKiB && cost.memoryKiB <= kMaxMemoryKiB &&
           cost.passes >= kCheapestVerifierCost.passes && cost.passes <= kMaxPasses;
}

Verifier makeVerifier(const std::string& password, VerifierCost cost) {
    if (!verifierCostAccepted(cost)) throw std::invalid_argument("password verifier cost out of range: " + costText(cost));
    startSodium();
    std::string salt(kSaltBytes, '\0');
    randombytes_buf(salt.data(), salt.size());
    const std::string out = argon2id(salt, password, cost);
    Verifier v;
    v.salt = hex(reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
    v.hash = kArgon2idPrefix + costText(cost) + "$" + hex(reinterpret_cast<const unsigned char*>(out.data()), out.size());
    return v;
}

bool verifierMatches(const std::string& salt, const std::string& hash, const std::string& password) {
    if (hash.rfind(kArgon2idPrefix, 0) == 0) return argon2idMatches(salt, hash, password);
    if (hash.rfind(kPbkdf2Prefix, 0) == 0) return pbkdf2Matches(salt, hash, password);
    return sha256Matches(salt, hash, password);
}

bool verifierIsCurrent(const std::string& hash, VerifierCost cost) {
    return hash.rfind(kArgon2idPrefix + costText(cost) + "$", 0) == 0;
}

}  // namespace localdb
