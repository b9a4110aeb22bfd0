#pragma once

// Salted password hashes for the dictionary. SHA-256 is written here because the engine's only
// dependency is SQLite, which offers no hash function in its standard build.

#include <string>

namespace localdb {

std::string sha256Hex(const std::string& data);
std::string newSalt();
std::string passwordHash(const std::string& salt, const std::string& password);  // iterated SHA-256, hex

}  // namespace localdb
