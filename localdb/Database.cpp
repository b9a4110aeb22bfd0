#include "Database.h"

#include "Dictionary.h"
#include "Errors.h"
#include "Lexer.h"
#include "OraFunctions.h"
#include "SchemaFile.h"
#include "Sqlite.h"
#include "localdb.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>

namespace localdb {

std::filesystem::path dataRoot() {
    if (const char* data = std::getenv("VELMORA_DATA"); data && *data) return data;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path() / "databases";
    // Portable mode: with a Velmora.ini beside the programs the data stays beside them too.
    const auto folder = exe.parent_path();
    if (std::filesystem::is_regular_file(folder / "Velmora.ini", error)) return folder / "databases";
    // Otherwise the user's data folder; XDG_DATA_HOME counts only as an absolute path.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "velmora" / "databases";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "velmora" / "databases";
    return folder / "databases";
}

bool validHostName(const std::string& host) {
    if (host.empty() || host.size() > 64 || host == "." || host == "..") return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

std::optional<std::filesystem::path> findDatabaseFolder(const std::string& host) {
    if (!validHostName(host)) return std::nullopt;
    std::error_code error;
    const auto wanted = upperAscii(host);
    for (const auto& entry : std::filesystem::directory_iterator(dataRoot(), error)) {
        if (upperAscii(entry.path().filename().string()) == wanted &&
            std::filesystem::exists(entry.path() / Dictionary::kFileName))
            return entry.path();
    }
    return std::nullopt;
}

bool databaseExists(const std::string& host) { return findDatabaseFolder(host).has_value(); }

void createDatabase(const std::string& host, const std::string& systemPassword, const std::string& sysPassword) {
    if (!validHostName(host)) throw ora::error(12154, ora::kUnknownHost);
    if (systemPassword.empty()) throw ora::error(988, ora::kInvalidPassword);
    if (databaseExists(host)) throw ora::error(1501, "CREATE DATABASE failed: database '" + upperAscii(host) + "' already exists");
    const auto root = dataRoot();
    std::filesystem::create_directories(root);
    // Built in a hidden folder and renamed into place, so a half-made database is never found.
    const auto building = root / ("." + upperAscii(host) + ".creating." + std::to_string(::getpid()));
    std::filesystem::remove_all(building);
    std::filesystem::create_directories(building / "schemas");
    try {
        Dictionary::create(building / Dictionary::kFileName, systemPassword, sysPassword);
        std::filesystem::rename(building, root / upperAscii(host));
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(building, ignored);
        throw;
    }
}

sqlite3* openSchemaConnection(const std::filesystem::path& schemaFile) {
    Connection db(schemaFile, Connection::Durability::Normal);
    schema::prepare(db.get());
    return db.release();
}

}  // namespace localdb
