#pragma once

// Password verifiers of the dictionary: PBKDF2-HMAC-SHA512 from OpenSSL's libcrypto, with a random
// 16-byte salt. The SALT column holds the salt in hex, PASSWORD_HASH "PBKDF2-SHA512$<iterations>$<hex>".
// Databases made before hold the earlier form (SHA-256 repeated 201 times, 64 hex digits); it is
// still accepted at logon and replaced by the current form right after.

#include <string>

namespace localdb {

// The iteration count of new verifiers in a new database. A database keeps its own count (a test
// database may take a small one); every verifier records the count it was made with.
inline constexpr int kVerifierIterations = 210000;

struct Verifier {
    std::string salt;
    std::string hash;
};

Verifier makeVerifier(const std::string& password, int iterations = kVerifierIterations);
bool verifierMatches(const std::string& salt, const std::string& hash, const std::string& password);
// True when the stored form is the current one with the given iteration count.
bool verifierIsCurrent(const std::string& hash, int iterations);

}  // namespace localdb
