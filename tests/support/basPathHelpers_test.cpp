#include "RaisedError.h"
#include "TempDir.h"
#include "basDataChange.h"
#include "basMake.h"
#include "basPathControl.h"
#include "basPathSearch.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct PathCase {
    const char* path;
    const char* drive;
    std::optional<const char*> folder;  // nullopt: invalid-argument error
    const char* file;
};

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitIntoDriveFolderAndFile) {
    const PathCase& c = GetParam();
    EXPECT_EQ(GetDriveName(c.path), QString(c.drive));
    EXPECT_EQ(GetFileName(c.path), QString(c.file));
    if (c.folder) {
        EXPECT_EQ(GetFolderName(c.path), QString(*c.folder));
    } else {
        try {
            GetFolderName(c.path);
            ADD_FAILURE() << "no error";
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.number(), kErrInvalidArgument);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathParts,
    ::testing::Values(PathCase{"/dump/a.dmp", "/", "/dump/", "a.dmp"},
                      PathCase{"/a.dmp", "/", "/", "a.dmp"},
                      PathCase{"/dump/", "/", "/dump/", ""},
                      PathCase{"/dump/sub/", "/", "/dump/sub/", ""},
                      PathCase{"/", "/", "/", ""},
                      PathCase{"a.dmp", "", std::nullopt, "a.dmp"},
                      PathCase{"   ", "", "", "   "},
                      PathCase{"", "", "", ""},
                      PathCase{"\t", "", std::nullopt, "\t"},
                      PathCase{"C:/dump/a.dmp", "C:/", "C:/dump/", "a.dmp"},
                      PathCase{"C:/", "C:/", "C:/", ""},
                      PathCase{"dump/sub/a b.dmp", "dump/", "dump/sub/", "a b.dmp"},
                      PathCase{"/dump//a.dmp", "/", "/dump/", "a.dmp"},
                      PathCase{" /a.dmp", " /", " /", "a.dmp"}));

class FileSearch : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir.file("DUMP.DMP"), "x");
        WriteFile(dir.file("a[1].dmp"), "x");
        WriteFile(dir.file(".hidden"), "x");
        QDir(dir.path()).mkdir("sub");
        QDir(dir.path()).mkdir("empty");
        WriteFile(dir.file("sub/inner.log"), "x");
    }
    bool exists(const QString& relative) { return FileExists(dir.path() + "/" + relative); }
    TempDir dir;
};

TEST_F(FileSearch, NamesAFileWhateverItsLetterCase) {
    EXPECT_TRUE(exists("DUMP.DMP"));
    EXPECT_TRUE(exists("dump.dmp"));
    EXPECT_TRUE(exists("Dump.Dmp"));
    EXPECT_TRUE(exists("a[1].DMP"));
    EXPECT_TRUE(exists("sub/INNER.LOG"));
    EXPECT_FALSE(exists("dump.dm"));
    EXPECT_FALSE(exists("missing.dmp"));
    EXPECT_FALSE(exists("nofolder/DUMP.DMP"));
}

TEST_F(FileSearch, FoldersHiddenFilesAndPatternsNeverCount) {
    EXPECT_FALSE(exists("sub"));
    EXPECT_FALSE(exists("empty"));
    EXPECT_FALSE(exists(".hidden"));
    EXPECT_FALSE(exists("*.DMP"));
    EXPECT_FALSE(exists("D?MP.DMP"));
    EXPECT_FALSE(exists("*"));
}

TEST_F(FileSearch, PathEndingInSeparatorCountsOnlyWhenNoFileIsThere) {
    EXPECT_FALSE(exists(""));  // the folder itself, which holds files
    EXPECT_FALSE(exists("sub/"));
    EXPECT_TRUE(exists("empty/"));
    EXPECT_TRUE(exists("nofolder/"));
}

TEST(MakeFolders, CreatesMissingLevelsAndLeavesExistingOnes) {
    TempDir dir;
    const QString deep = dir.path() + "/one/two/three/";
    MakeFolders(deep);
    EXPECT_TRUE(QFileInfo(dir.file("one/two/three")).isDir());

    WriteFile(dir.file("one/two/three/keep.txt"), "x");
    MakeFolders(deep);  // everything there: nothing changes
    EXPECT_EQ(ReadFile(dir.file("one/two/three/keep.txt")), "x");

    MakeFolders(dir.path() + "/one/four");  // without the closing separator too
    EXPECT_TRUE(QFileInfo(dir.file("one/four")).isDir());
}

TEST(MakeFolders, LevelThatIsAFile_FailsWithPathNotFound) {
    TempDir dir;
    WriteFile(dir.file("one/file"), "x");
    try {
        MakeFolders(dir.path() + "/one/file/two/three/");
        ADD_FAILURE() << "no error";
    } catch (const RaisedError& e) {
        EXPECT_EQ(e.number(), kErrPathNotFound);
        EXPECT_EQ(e.source(), "MakeFolders");
    }
    EXPECT_TRUE(QFileInfo(dir.file("one/file")).isFile());
}

TEST(MakeFolders, EmptyPath_Raises) {
    EXPECT_THROW(MakeFolders(""), RaisedError);
}

struct CleanCase {
    QVariant in;
    bool numeric;
    QVariant expected;
};

TEST(CleanValue, TextAndNumbers) {
    const QVariant zero = QVariant::fromValue<qint16>(0);
    const CleanCase cases[] = {
        {QString("  abc  "), false, QString("abc")},
        {QString("\tabc "), false, QString("\tabc")},
        {QVariant(), false, QString("")},
        {12.5, false, QString("12.5")},
        {QString(" 42 "), true, 42.0},
        {QString("-1.5e3"), true, -1500.0},
        {7, true, 7.0},
        {QString("abc"), true, zero},
        {QString("12abc"), true, zero},
        {QString(""), true, zero},
        {QVariant(), true, zero},
    };
    for (const CleanCase& c : cases) {
        const QVariant out = CleanValue(c.in, c.numeric);
        EXPECT_EQ(out.typeId(), c.expected.typeId()) << c.in.toString().toStdString();
        EXPECT_EQ(out, c.expected) << c.in.toString().toStdString();
    }
}

}  // namespace
