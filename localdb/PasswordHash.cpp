#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace localdb {
namespace {

constexpr const char* kPrefix = "PBKDF2-SHA512$";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 64;

std::string hex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0xf];
    }
    return out;
}

std::string pbkdf2(const std::string& salt, const std::string& password, int iterations) {
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha512(), kHashBytes, out) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return hex(out, kHashBytes);
}

std::string currentHash(const std::string& salt, const std::string& password, int iterations) {
    return kPrefix + std::to_string(iterations) + "$" + pbkdf2(salt, password, iterations);
}

// The form written by earlier versions: SHA-256 of salt, NUL and password, then 200 more rounds
// over salt and the previous digest in hex.
std::string earlierHash(const std::string& salt, const std::string& password) {
    auto sha256Hex = [](const std::string& data) {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
        return hex(digest, sizeof digest);
    };
    std::string digest = sha256Hex(salt + '\0' + password);
    for (int i = 0; i < 200; ++i) digest = sha256Hex(salt + digest);
    return digest;
}

bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

Verifier makeVerifier(const std::string& password, int iterations) {
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1) throw std::runtime_error("no random bytes for a salt");
    Verifier v;
    v.salt = hex(salt, kSaltBytes);
    v.hash = currentHash(v.salt, password, iterations);
    return v;
}

bool verifierMatches(const std::string& salt, const std::string& hash, const std::string& password) {
    const std::string prefix = kPrefix;
    if (hash.compare(0, prefix.size(), prefix) != 0) return sameText(earlierHash(salt, password), hash);
    const auto dollar = hash.find('$', prefix.size());
    if (dollar == std::string::npos) return false;
    int iterations = 0;
    try {
        iterations = std::stoi(hash.substr(prefix.size(), dollar - prefix.size()));
    } catch (...) {
        return false;
    }
    if (iterations < 1 || iterations > 100 * kVerifierIterations) return false;  // a damaged entry
    return sameText(currentHash(salt, password, iterations), hash);
}

bool verifierIsCurrent(const std::string& hash, int iterations) {
    return hash.rfind(kPrefix + std::to_string(iterations) + "$", 0) == 0;
}

}  // namespace localdb
