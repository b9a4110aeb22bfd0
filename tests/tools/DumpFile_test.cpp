// The dump file on its own: written from a schema file, verified, imported into another schema file.
// Schema files are plain SQLite files shaped like the engine's (tables, index, view, ORA$ rows).

#include "DumpFile.h"
#include "DumpImport.h"
#include "Sqlite.h"
#include "TempDir.h"
#include "Version1Dump.h"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using localdb::Connection;
using localdb::exec;
using localdb::SqliteFailure;
using localdb::Statement;

using namespace tools;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::string>;

// Each row as its values' SQL literals joined by ",".
Rows Query(const std::string& file, const std::string& sql) {
    Connection db = Connection::openPlain(file, SQLITE_OPEN_READONLY);
    Statement statement(db.get(), sql);
    Rows rows;
    while (statement.step()) {
        std::string row;
        for (int i = 0; i < statement.columns(); ++i) row += (i ? "," : "") + statement.text(i);
        rows.push_back(row);
    }
    return rows;
}

// Everything a schema holds, as text: its objects' SQL and every row of every table.
Rows Contents(const std::string& file, const std::string& leaveOut = "") {
    Rows all = Query(file, "SELECT type, name, sql FROM sqlite_master WHERE name <> '" + leaveOut + "' ORDER BY name");
    for (const std::string& table :
         Query(file, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> '" + leaveOut + "' ORDER BY name"))
        for (const std::string& row : Query(file, "SELECT '" + table + "', * FROM \"" + table + "\" ORDER BY 2"))
            all.push_back(row);
    return all;
}

Rows Files(const std::string& folder) {
    Rows names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DumpFile : public ::testing::Test {
protected:
    void SetUp() override {
        schema = dir.stdPath() + "/SCOTT.db";
        Connection db = Connection::openPlain(schema, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        exec(db.get(),
             "PRAGMA journal_mode = WAL;"
             "CREATE TABLE \"ORA$SEQUENCES\"(NAME TEXT PRIMARY KEY, LAST_NUMBER INTEGER);"
             "INSERT INTO \"ORA$SEQUENCES\" VALUES('EMP_SEQ', 42);"
             "CREATE TABLE DEPT(DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14));"
             "CREATE TABLE EMP(EMPNO NUMBER(4) PRIMARY KEY, DEPTNO NUMBER(2) REFERENCES DEPT);"
             "CREATE INDEX EMP_DEPT ON EMP(DEPTNO);"
             "CREATE VIEW EMP_V AS SELECT EMPNO, DEPTNO FROM EMP;"
             "INSERT INTO DEPT VALUES(10, 'ACCOUNTING'), (20, 'RESEARCH');"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
             " INSERT INTO EMP SELECT i, 10 + 10 * (i % 2) FROM n;");
        dump = dir.stdPath() + "/SCOTT@TESTDB_20240101000000.DMP";
    }

    DumpHeader Export(const std::string& to) {
        DumpHeader header;
        header.owner = "SCOTT";
        header.host = "TESTDB";
        header.exportedBy = "SYSTEM";
        header.grants = {{"SYSTEM PRIVILEGE", "CREATE SESSION", false}, {"ROLE", "CONNECT", true}};
        return WriteDump(schema, to, header);
    }

    // A target schema with one table of its own.
    std::string Target() {
        const std::string file = dir.stdPath() + "/BLAKE.db";
        Connection db = Connection::openPlain(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        exec(db.get(), "PRAGMA journal_mode = WAL; CREATE TABLE OWN(X); INSERT INTO OWN VALUES(1);");
        return file;
    }

    void Import(const std::string& target, const std::string& from, bool ignore = false) {
        Connection db = Connection::openPlain(target, SQLITE_OPEN_READWRITE);
        Report report;
        ImportDump(db.get(), from, ReadDump(from), {ignore, {}, {}}, report);
    }

    std::string Version1(const std::string& from) {
        const std::string old = dir.stdPath() + "/version1.DMP";
        WriteVersion1Dump(from, old);
        return old;
    }

    std::string ExpectRefused(const std::function<void()>& action) {
        try {
            action();
        } catch (const DumpError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no DumpError";
        return {};
    }

    TempDir dir;
    std::string schema;
    std::string dump;
};

}  // namespace

TEST_F(DumpFile, ExportThenImport_GivesTheSameObjectsAndRows) {
    const DumpHeader written = Export(dump);
    EXPECT_EQ(written.count("table"), 2);
    EXPECT_EQ(written.count("index"), 1);
    EXPECT_EQ(written.count("view"), 1);
    EXPECT_EQ(written.sequences(), 1);
    EXPECT_EQ(Files(dir.stdPath()), (Rows{"SCOTT.db", "SCOTT@TESTDB_20240101000000.DMP"}));

    const DumpHeader read = ReadDump(dump);
    EXPECT_EQ(read.owner, "SCOTT");
    EXPECT_EQ(read.host, "TESTDB");
    EXPECT_EQ(read.exportedBy, "SYSTEM");
    EXPECT_FALSE(read.created.empty());
    ASSERT_EQ(read.grants.size(), 2u);
    EXPECT_EQ(read.grants[1].name, "CONNECT");
    EXPECT_TRUE(read.grants[1].admin);
    ASSERT_EQ(read.objects.size(), written.objects.size());
    for (std::size_t i = 0; i < read.objects.size(); ++i) {
        EXPECT_EQ(read.objects[i].name, written.objects[i].name);
        EXPECT_EQ(read.objects[i].rows, written.objects[i].rows);
    }

    const std::string target = Target();
    Import(target, dump);
    Rows expected = Contents(schema);
    Rows own = {"table,OWN,CREATE TABLE OWN(X)", "OWN,1"};
    expected.insert(expected.end(), own.begin(), own.end());
    std::sort(expected.begin(), expected.end());
    Rows actual = Contents(target);
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
}

TEST_F(DumpFile, ExportReplacesAnOldDumpWholeOrNotAtAll) {
    WriteFile(QString::fromStdString(dump), "old dump");
    Export(dump);
    EXPECT_EQ(ReadDump(dump).owner, "SCOTT");
    EXPECT_EQ(fs::status(dump).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A name the copy cannot be renamed to: the export fails after the copy was taken.
    const std::string other = dir.stdPath() + "/other.DMP";
    fs::create_directories(other + "/inside");
    EXPECT_THROW(Export(other), std::exception);
    EXPECT_TRUE(fs::is_directory(other + "/inside"));
    EXPECT_THROW(Export(dir.stdPath() + "/no such folder/x.DMP"), SqliteFailure);
    EXPECT_EQ(Files(dir.stdPath()), (Rows{"SCOTT.db", "SCOTT@TESTDB_20240101000000.DMP", "other.DMP"}));
}

TEST_F(DumpFile, ExportBesideAReaderOfAnOlderState_CopiesTheLatestCommit) {
    // A reader keeps an older state, so the WAL cannot be checkpointed to its end: the pages are
    // copied through SQLite from the export's own transaction instead of the file's bytes.
    Connection reader = Connection::openPlain(schema, SQLITE_OPEN_READWRITE);
    exec(reader.get(), "BEGIN");
    EXPECT_EQ(localdb::queryInteger(reader.get(), "SELECT count(*) FROM EMP"), 500);
    Connection writer = Connection::openPlain(schema, SQLITE_OPEN_READWRITE);
    exec(writer.get(), "PRAGMA wal_autocheckpoint = 0; INSERT INTO EMP VALUES(501, 20)");
    const DumpHeader header = Export(dump);
    EXPECT_EQ(localdb::queryInteger(reader.get(), "SELECT count(*) FROM EMP"), 500);
    exec(reader.get(), "COMMIT");
    EXPECT_EQ(Query(dump, "SELECT count(*) FROM EMP"), Rows{"501"});
    EXPECT_EQ(ReadDump(dump).objects.size(), header.objects.size());
    for (const DumpObject& o : header.objects) {
        if (o.name == "EMP") {
            EXPECT_EQ(o.rows, 501);
        }
    }
}

TEST_F(DumpFile, ExportBesideAnOpenTransaction_DoesNotWaitAndLeavesItsRowsOut) {
    Connection writer = Connection::openPlain(schema, SQLITE_OPEN_READWRITE);
    exec(writer.get(), "BEGIN IMMEDIATE; INSERT INTO EMP VALUES(501, 20)");
    Export(dump);
    EXPECT_EQ(Query(dump, "SELECT count(*) FROM EMP"), Rows{"500"});
    exec(writer.get(), "COMMIT");
}

TEST_F(DumpFile, StaleTemporaryFilesOfEndedExports_AreRemovedByTheNextExport) {
    // A process id that is surely gone: a child that has ended and been waited for.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    const std::string running = std::to_string(getppid());
    for (const std::string& name : std::vector<std::string>{".a.DMP." + gone + ".tmp", ".a.DMP." + gone + ".tmp-journal",
                                    ".b.DMP." + running + ".tmp", ".notes.txt", "c.DMP." + gone + ".tmp"})
        WriteFile(QString::fromStdString(dir.stdPath() + "/" + name), "left behind");
    Export(dump);
    EXPECT_EQ(Files(dir.stdPath()), (Rows{".b.DMP." + running + ".tmp", ".notes.txt", "SCOTT.db",
                                          "SCOTT@TESTDB_20240101000000.DMP", "c.DMP." + gone + ".tmp"}));
}

TEST_F(DumpFile, FilesThatAreNoWholeDump_AreRefused) {
    Export(dump);
    const QByteArray bytes = ReadFile(QString::fromStdString(dump));
    const QString d = dir.path();
    WriteFile(d + "/text.DMP", "EXPORT:V11.02.00\nthis is not a dump\n");
    WriteFile(d + "/truncated.DMP", bytes.left(bytes.size() / 2));
    WriteFile(d + "/padded.DMP", bytes + QByteArray(100, 'x'));
    QByteArray zeroed = bytes;
    const int pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    zeroed.replace(pageSize, pageSize, QByteArray(pageSize, '\0'));  // page 2
    WriteFile(d + "/damaged.DMP", zeroed);
    {
        Connection plain = Connection::openPlain(dir.stdPath() + "/plain.DMP", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        exec(plain.get(), "CREATE TABLE T(X)");
    }
    fs::copy_file(dump, dir.stdPath() + "/unlisted.DMP");
    {
        Connection extra = Connection::openPlain(dir.stdPath() + "/unlisted.DMP", SQLITE_OPEN_READWRITE);
        exec(extra.get(), "CREATE TABLE SMUGGLED(X)");
    }
    struct Case { const char* file; const char* firstLine; };
    const Case cases[] = {
        {"missing.DMP", "IMP-00002: failed to open "},
        {"text.DMP", "IMP-00010: not a valid export file, header failed verification"},
        {"plain.DMP", "IMP-00010: not a valid export file, header failed verification"},
        {"truncated.DMP", "IMP-00009: abnormal end of export file"},
        {"padded.DMP", "IMP-00008: unrecognized statement in the export file"},
        {"damaged.DMP", "IMP-00008: unrecognized statement in the export file"},
        {"unlisted.DMP", "IMP-00008: unrecognized statement in the export file"},
    };
    for (const Case& c : cases) {
        const std::string message = ExpectRefused([&] { ReadDump(dir.stdPath() + "/" + c.file); });
        EXPECT_EQ(message.rfind(c.firstLine, 0), 0u) << c.file << ": " << message;
    }
}

TEST_F(DumpFile, AnyChangedByte_IsRefusedAsADamagedDump) {
    Export(dump);
    const QByteArray bytes = ReadFile(QString::fromStdString(dump));
    const DumpHeader header = ReadDump(dump);
    ASSERT_TRUE(header.digestVerified);
    const int pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    struct Place { std::string what; qsizetype offset; };
    std::vector<Place> places = {
        {"header: magic", 0}, {"header: page size", 16}, {"header: journal mode", 18},
        {"header: page count", 31}, {"header: schema cookie", 43}, {"header: last byte", 99},
        {"schema page", 150}, {"end of the image", static_cast<qsizetype>(header.imageBytes) - 1},
        {"description", static_cast<qsizetype>(header.imageBytes) + 200},
        {"trailer: magic", bytes.size() - 48}, {"trailer: image size", bytes.size() - 30},
        {"trailer: description size", bytes.size() - 20}, {"trailer: digest", bytes.size() - 16},
        {"last byte", bytes.size() - 1}};
    // Each table's and index's pages: a byte in the middle of its root page and at its end.
    Connection db = Connection::openPlain(dump, SQLITE_OPEN_READONLY);
    for (Statement roots(db.get(), "SELECT name, rootpage FROM sqlite_master WHERE rootpage > 1"); roots.step();) {
        const qsizetype start = static_cast<qsizetype>(roots.integer(1) - 1) * pageSize;
        places.push_back({roots.text(0) + " root page", start + pageSize / 2});
        places.push_back({roots.text(0) + " root page end", start + pageSize - 1});
    }
    ASSERT_GE(places.size(), 20u);
    const std::string changed = dir.stdPath() + "/changed.DMP";
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        QByteArray copy = bytes;
        copy[p.offset] = static_cast<char>(copy[p.offset] ^ 0x20);
        WriteFile(QString::fromStdString(changed), copy);
        const std::string message = ExpectRefused([&] { ReadDump(changed); });
        EXPECT_EQ(message.rfind("IMP-00008: unrecognized statement in the export file", 0), 0u) << message;
    }
}

TEST_F(DumpFile, DumpOfThePreviousVersion_IsReadWithoutItsDigest) {
    Export(dump);
    const std::string old = Version1(dump);
    const DumpHeader header = ReadDump(old);
    EXPECT_EQ(header.version, 1);
    EXPECT_FALSE(header.digestVerified);
    EXPECT_EQ(header.owner, "SCOTT");
    const std::string target = Target();
    Import(target, old);
    EXPECT_EQ(Query(target, "SELECT count(*) FROM EMP_V"), Rows{"500"});
}

TEST_F(DumpFile, FailedImport_LeavesTheTargetAsItWas) {
    Export(dump);
    const std::string target = Target();
    const std::string old = Version1(dump);
    {
        // A dump without digest whose rows no longer match its list.
        Connection edit = Connection::openPlain(old, SQLITE_OPEN_READWRITE);
        exec(edit.get(), "DELETE FROM EMP WHERE EMPNO > 400");
    }
    const Rows before = Contents(target);
    EXPECT_NE(ExpectRefused([&] { Import(target, old); }).find("EMP holds 400 rows, the header records 500"),
              std::string::npos);
    EXPECT_EQ(Contents(target), before);
}

TEST_F(DumpFile, DumpChangedAfterItWasVerified_IsRefusedByTheRowCopy) {
    Export(dump);
    const std::string target = Target();
    const DumpHeader verified = ReadDump(dump);
    {
        // A row changed in place after the digest was checked: still a readable database.
        Connection edit = Connection::openPlain(dump, SQLITE_OPEN_READWRITE);
        exec(edit.get(), "UPDATE EMP SET DEPTNO = 20 WHERE EMPNO = 1");
    }
    const Rows before = Contents(target);
    Connection db = Connection::openPlain(target, SQLITE_OPEN_READWRITE);
    Report report;
    const std::string message = ExpectRefused([&] { ImportDump(db.get(), dump, verified, {}, report); });
    EXPECT_NE(message.find("the export file changed after it was verified"), std::string::npos) << message;
    EXPECT_EQ(Contents(target), before);
}

TEST_F(DumpFile, ExistingObjects_FailTheImportUnlessIgnored) {
    Export(dump);
    const std::string target = Target();
    {
        Connection db = Connection::openPlain(target, SQLITE_OPEN_READWRITE);
        exec(db.get(), "CREATE TABLE DEPT(DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14));"
                       "INSERT INTO DEPT VALUES(10, 'KEPT'), (30, 'SALES');");
    }
    const Rows before = Contents(target);
    const std::string message = ExpectRefused([&] { Import(target, dump); });
    EXPECT_EQ(message.rfind("IMP-00015: following statement failed because the object already exists:", 0), 0u);
    EXPECT_NE(message.find("CREATE TABLE DEPT"), std::string::npos) << message;
    EXPECT_EQ(Contents(target), before);

    Import(target, dump, /*ignore=*/true);
    EXPECT_EQ(Query(target, "SELECT * FROM DEPT ORDER BY 1"), (Rows{"10,KEPT", "20,RESEARCH", "30,SALES"}));
    EXPECT_EQ(Query(target, "SELECT count(*) FROM EMP_V"), Rows{"500"});
    EXPECT_EQ(Query(target, "SELECT * FROM \"ORA$SEQUENCES\""), Rows{"EMP_SEQ,42"});

    // A sequence that exists is an existing object too.
    const std::string third = dir.stdPath() + "/THIRD.db";
    {
        Connection db = Connection::openPlain(third, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        exec(db.get(), "CREATE TABLE \"ORA$SEQUENCES\"(NAME TEXT PRIMARY KEY, LAST_NUMBER INTEGER);"
                       "INSERT INTO \"ORA$SEQUENCES\" VALUES('EMP_SEQ', 7);");
    }
    const std::string refused = ExpectRefused([&] { Import(third, dump); });
    EXPECT_EQ(refused.rfind("IMP-00015", 0), 0u);
    EXPECT_NE(refused.find("CREATE SEQUENCE \"EMP_SEQ\""), std::string::npos) << refused;
    EXPECT_EQ(Query(third, "SELECT count(*) FROM sqlite_master"), Rows{"2"});
}
