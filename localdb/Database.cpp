#include "Database.h"

#include "Dictionary.h"
#include "Errors.h"
#include "Lexer.h"
#include "OraFunctions.h"
#include "PasswordHash.h"
#include "SchemaFile.h"
#include "Sqlite.h"
#include "localdb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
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

namespace {

// A line for a folder that an account other than its owner can write: through the group or
// everyone bits, or because its owner is another account (the superuser aside).
std::optional<std::string> writableByOthers(const std::filesystem::path& folder) {
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0) return std::nullopt;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return "the data folder " + folder.string() + " can be written by other accounts (mode " + mode +
               "); make it writable by its owner only: chmod 0700 " + folder.string();
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        return "the data folder " + folder.string() + " belongs to another account (uid " +
               std::to_string(status.st_uid) + "); a database is opened by its owner only";
    return std::nullopt;
}

void refuseWritableByOthers(const std::filesystem::path& folder) {
    if (const auto why = writableByOthers(folder))
        throw OraError(1034, ora::format(1034, "ORACLE not available") + "\n" + *why);
}

void setMode(const std::filesystem::path& path, std::filesystem::perms perms) {
    std::error_code ignored;
    std::filesystem::permissions(path, perms, std::filesystem::perm_options::replace, ignored);
}

}  // namespace

void makePrivateFolder(const std::filesystem::path& folder) {
    if (std::filesystem::exists(folder)) return;
    std::filesystem::create_directories(folder);
    setMode(folder, std::filesystem::perms::owner_all);
}

void openDatabaseFolder(const std::filesystem::path& folder) {
    refuseWritableByOthers(folder.parent_path());
    refuseWritableByOthers(folder);
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & 077) == 0 || status.st_uid != ::geteuid()) return;
    // Made by an earlier version, readable by everyone: the owner's alone from now on.
    for (const auto& dir : {folder, folder / "schemas"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error))
            if (entry.is_regular_file()) setMode(entry.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        setMode(dir, std::filesystem::perms::owner_all);
    }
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

void createDatabase(const std::string& host, const std::string& systemPassword, const std::string& sysPassword,
                    VerifierCost verifierCost) {
    if (!validHostName(host)) throw ora::error(12154, ora::kUnknownHost);
    if (systemPassword.empty()) throw ora::error(988, ora::kInvalidPassword);
    if (databaseExists(host)) throw ora::error(1501, "CREATE DATABASE failed: database '" + upperAscii(host) + "' already exists");
    const auto root = dataRoot();
    makePrivateFolder(root);
    refuseWritableByOthers(root);
    // Built in a hidden folder and renamed into place, so a half-made database is never found.
    const auto building = root / ("." + upperAscii(host) + ".creating." + std::to_string(::getpid()));
    std::filesystem::remove_all(building);
    makePrivateFolder(building);
    makePrivateFolder(building / "schemas");
    try {
        Dictionary::create(building / Dictionary::kFileName, systemPassword, sysPassword, verifierCost);
        std::filesystem::rename(building, root / upperAscii(host));
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(building, ignored);
        throw;
    }
}

sqlite3* openSchemaConnection(const std::filesystem::path& schemaFile) {
    Connection db(schemaFile, Connection::Durability::Normal);
    schema::refuseCommitsToDroppedSchemas(db.get());
    schema::prepare(db.get());
    return db.release();
}

}  // namespace localdb
