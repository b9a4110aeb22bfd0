#pragma once

// A dump as the previous format (version 1) wrote it, made from a dump of today's format: the schema
// image alone, the three description tables inside it, no digest.

#include "DumpFile.h"
#include "Sqlite.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

inline void WriteVersion1Dump(const std::string& from, const std::string& to) {
    const tools::DumpHeader header = tools::ReadDump(from);
    {
        std::ifstream in(from, std::ios::binary);
        std::vector<char> image(static_cast<std::size_t>(header.imageBytes));
        in.read(image.data(), static_cast<std::streamsize>(image.size()));
        std::ofstream(to, std::ios::binary | std::ios::trunc).write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    localdb::Connection db = localdb::Connection::openPlain(to, SQLITE_OPEN_READWRITE);
    localdb::exec(db.get(),
                  "CREATE TABLE \"VELMORA$EXPORT\"(KEY TEXT PRIMARY KEY, VALUE TEXT NOT NULL);"
                  "CREATE TABLE \"VELMORA$OBJECTS\"(ORDINAL INTEGER PRIMARY KEY, TYPE TEXT NOT NULL, NAME TEXT NOT NULL,"
                  " TBL_NAME TEXT NOT NULL, BOOKKEEPING INTEGER NOT NULL, ROWS INTEGER NOT NULL);"
                  "CREATE TABLE \"VELMORA$GRANTS\"(KIND TEXT NOT NULL, NAME TEXT NOT NULL, ADMIN INTEGER NOT NULL);"
                  "INSERT INTO \"VELMORA$EXPORT\" VALUES ('FORMAT', 'VELMORA-EXPORT'), ('VERSION', '1');");
    localdb::Statement value(db.get(), "INSERT INTO \"VELMORA$EXPORT\" VALUES(?, ?)");
    for (const auto& [key, text] : {std::pair<std::string, std::string>{"OWNER", header.owner}, {"HOST", header.host},
                                    {"EXPORTED_BY", header.exportedBy}, {"CREATED", header.created}})
        value.reset().bind(1, key).bind(2, text).run();
    localdb::Statement object(db.get(), "INSERT INTO \"VELMORA$OBJECTS\" VALUES(NULL, ?, ?, ?, ?, ?)");
    for (const tools::DumpObject& o : header.objects)
        object.reset().bind(1, o.type).bind(2, o.name).bind(3, o.table).bind(4, std::int64_t{o.bookkeeping}).bind(5, o.rows).run();
}
