// What the export and import screens compute without a window: the folder and file names they hand
// over, the folder check, the source-user typing and the check table's order.
#include "TransferLogic.h"

#include "TempDir.h"
#include "basPathSearch.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(ExportDumpFolder, AlwaysEndsInTheSeparatorSoTheDumpLandsInsideTheFolder) {
    EXPECT_EQ(ExportDumpFolder("/data/dumps"), "/data/dumps/");
    EXPECT_EQ(ExportDumpFolder("/data/dumps/"), "/data/dumps/");
    EXPECT_EQ(ExportDumpFolder("/"), "/");
}

TEST(TransferPaths, FolderFoundAndOnDiskSpelling) {
    TempDir dir;
    const QString base = dir.path() + "/";
    WriteFile(base + "Tools/Exp", "tool");
    WriteFile(base + "Tools/a.dmp", "1");
    WriteFile(base + "Tools/A.DMP", "2");
    QDir(base).mkpath("empty");

    EXPECT_TRUE(FolderFound(base + "empty"));
    EXPECT_TRUE(FolderFound(base + "empty/"));
    EXPECT_FALSE(FolderFound(base + "Tools/Exp"));  // a file is no folder
    EXPECT_FALSE(FolderFound(base + "missing"));
    EXPECT_FALSE(FolderFound(""));

    const struct {
        QString typed, used;
    } spellings[] = {
        {base + "Tools/EXP", base + "Tools/Exp"},   // found only in another case: the real name
        {base + "Tools/exp", base + "Tools/Exp"},
        {base + "Tools/Exp", base + "Tools/Exp"},
        {base + "Tools/a.dmp", base + "Tools/a.dmp"},  // both spellings exist: the one typed
        {base + "Tools/A.DMP", base + "Tools/A.DMP"},
        {base + "Tools/nothing", base + "Tools/nothing"},
        {base + "Tools/*.dmp", base + "Tools/*.dmp"},  // a pattern names no file
    };
    for (const auto& s : spellings) EXPECT_EQ(OnDiskSpelling(s.typed), s.used) << s.typed.toStdString();

    // A tool named without its folder runs from where the checks found it, not from the search path.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base + "Tools"));
    EXPECT_EQ(ToolToRun("EXP"), QDir::currentPath() + "/Exp");
    EXPECT_EQ(ToolToRun("nothing"), "nothing");
    QDir::setCurrent(previous);
}

TEST(SourceUserTyping, OnlySingleLowerCaseAsciiLettersAreRaised) {
    const struct {
        const char* typed;
        const char* shown;
    } keys[] = {{"a", "A"}, {"z", "Z"}, {"A", "A"}, {"1", "1"}, {"_", "_"}, {"ä", "ä"}, {"ab", "ab"}, {"", ""}};
    for (const auto& k : keys) EXPECT_EQ(UpperCasedTyping(QString::fromUtf8(k.typed)), QString::fromUtf8(k.shown)) << k.typed;
}

TEST(TransferChecks, StopAtTheFirstFailureWithoutTryingTheRest) {
    int tried = 0;
    const InputChecks checks{
        {[&] { ++tried; return false; }, "one", "a"},
        {[&] { ++tried; return true; }, "two", "b"},
        {[&] { ++tried; return true; }, "three", "c"},
    };
    const InputCheck* failed = FirstFailedCheck(checks);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message, "two");
    EXPECT_EQ(failed->field, "b");
    EXPECT_EQ(tried, 2);
    EXPECT_EQ(FirstFailedCheck({}), nullptr);
}

TEST(TransferQuestions, NameTheUserInBrackets) {
    EXPECT_EQ(ExportQuestion("SCOTT"), QString::fromUtf8("ﾕｰｻﾞｰ[ SCOTT ]をｴｸｽﾎﾟｰﾄしますか？"));
    EXPECT_EQ(ImportQuestion("ADAMS"), QString::fromUtf8("ﾕｰｻﾞｰ[ ADAMS ]にｲﾝﾎﾟｰﾄしますか？"));
}

}  // namespace
