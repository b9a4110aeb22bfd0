#pragma once

// Database folders under the data root: "<root>/<HOST>/dictionary.db" and "<root>/<HOST>/schemas/".

#include <filesystem>
#include <optional>
#include <string>

namespace localdb {

// The folder of the database named by a host string, compared without regard to case.
std::optional<std::filesystem::path> findDatabaseFolder(const std::string& host);
bool validHostName(const std::string& host);

}  // namespace localdb
