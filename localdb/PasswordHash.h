#pragma once

// Password verifiers of the dictionary: Argon2id (libsodium's crypto_pwhash) with a random 16-byte
// salt. The SALT column holds the salt in hex, PASSWORD_HASH "ARGON2ID$m=<KiB>,t=<passes>,p=1$<hex>"
// (32 bytes of output), so that every verifier records the cost it was made with.
// Two earlier forms are still accepted at logon and replaced by the current form right after:
// "PBKDF2-SHA512$<iterations>$<hex>" (PBKDF2-HMAC-SHA512 over the salt's hex text), and before it
// SHA-256 repeated 201 times (64 hex digits).

#include <string>

namespace localdb {

// The Argon2id cost of a verifier: memory in KiB and passes over it (one lane).
struct VerifierCost {
    unsigned memoryKiB = 0;
    unsigned passes = 0;
    friend bool operator==(const VerifierCost&, const VerifierCost&) = default;
};

// New verifiers in a new database: 19 MiB and 2 passes, the published minimum for Argon2id, as strong
// as PBKDF2-HMAC-SHA512 with 210,000 iterations and memory-hard besides, at a tenth of its time.
// A database keeps its own cost; a throw-away one may take the cheapest libsodium allows.
inline constexpr VerifierCost kDefaultVerifierCost{19456, 2};
inline constexpr VerifierCost kCheapestVerifierCost{8, 1};

// True for a cost libsodium can compute and this engine accepts (at most 1 GiB and 100 passes):
// a verifier or a database setting with any other cost is damaged.
bool verifierCostAccepted(VerifierCost cost);

struct Verifier {
    std::string salt;
    std::string hash;
};

Verifier makeVerifier(const std::string& password, VerifierCost cost = kDefaultVerifierCost);
// A damaged entry (unreadable, or a cost out of range) matches no password.
bool verifierMatches(const std::string& salt, const std::string& hash, const std::string& password);
// True when the stored form is the current one with the given cost.
bool verifierIsCurrent(const std::string& hash, VerifierCost cost);

}  // namespace localdb
