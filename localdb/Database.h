#pragma once

// Database folders under the data root: "<root>/<HOST>/dictionary.db" and "<root>/<HOST>/schemas/".

#include <filesystem>
#include <optional>
#include <string>

namespace localdb {

// The folder of the database named by a host string, compared without regard to case.
std::optional<std::filesystem::path> findDatabaseFolder(const std::string& host);
bool validHostName(const std::string& host);

// Data folders are the owner's alone, as a server keeps its data directory: folders 0700, files
// 0600. A database folder (or the data root) that other accounts can write is refused with
// ORA-01034 and a line that says why; one that others can only read, made by an earlier version,
// gets the modes now.
void openDatabaseFolder(const std::filesystem::path& folder);
// Creates the folder (and missing parents) with mode 0700.
void makePrivateFolder(const std::filesystem::path& folder);

}  // namespace localdb
