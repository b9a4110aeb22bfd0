#include "RestoreLogic.h"
#include "SpaceWrapLabel.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(RestoreUserProposal, TakesTheNameBeforeTheLastAtOfTheFileName) {
    const struct {
        const char* path;
        const char* user;
    } cases[] = {
        {"/dumps/SCOTT@DEMO_20240101120000.DMP", "SCOTT"},
        {"/dumps/scott@demo_20240101120000.dmp", "scott"},  // case as in the file name
        {"/dumps/A@B@DEMO.DMP", "A@B"},                     // the last "@" counts
        {"SCOTT@DEMO.DMP", "SCOTT"},                        // no folder part
        {"/dumps/@DEMO.DMP", ""},                           // nothing before the "@"
        {"/dumps/plain.dmp", ""},
        {"/dumps/SCOTT@DEMO/plain.dmp", ""},                // an "@" of the folder does not count
        {"/dumps/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposedUserFromDumpPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.user)) << c.path;
}

TEST(RestoreStepDisplay, LightsEachLabelWithItsPhaseTitleAndWrapsAfterTheImport) {
    const StepHighlight expected[] = {{1, 0}, {2, 0}, {3, 0}, {4, -1}, {5, 1},
                                      {6, 1}, {7, 1}, {8, -1}, {0, -1}, {1, 0}};
    EXPECT_EQ(HighlightForStep(0), (StepHighlight{0, -1}));
    int counter = 0;
    for (const StepHighlight& step : expected) {
        counter = NextStepCounter(counter);
        EXPECT_EQ(HighlightForStep(counter), step) << "counter " << counter;
    }
}

class RestoreInputChecks : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir.file("SCOTT@TESTDB_20240101120000.DMP"), "dump");
        WriteFile(dir.file(".hidden.dmp"), "dump");
        WriteFile(dir.file("imp"), "tool");
        QDir(dir.path()).mkdir("folder.dmp");
        QDir(dir.path()).mkdir("empty");
    }
    RestoreInputs Valid() const {
        return {dir.file("SCOTT@TESTDB_20240101120000.DMP"), "SCOTT", "tiger", dir.file("imp")};
    }
    TempDir dir;
};

TEST_F(RestoreInputChecks, RefuseInTheirOrderWithMessageAndField) {
    using namespace RestoreText;
    const QString base = dir.path() + "/";
    struct Case {
        const char* name;
        RestoreInputs inputs;
        QString message;
        const char* focus;
    };
    const Case cases[] = {
        {"no dump file, no user", {"", "", "", ""}, kNoDumpFile, "txtDMPFile"},
        {"missing dump file", {base + "NONE.DMP", "SCOTT", "tiger", base + "imp"}, kFileNotFound, "txtDMPFile"},
        {"folder as dump file", {base + "folder.dmp", "SCOTT", "tiger", base + "imp"}, kFileNotFound, "txtDMPFile"},
        {"folder with separator", {base, "SCOTT", "tiger", base + "imp"}, kFileNotFound, "txtDMPFile"},
        {"empty folder", {base + "empty/", "SCOTT", "tiger", base + "imp"}, kFileNotFound, "txtDMPFile"},
        {"wildcard matching a dump", {base + "*.DMP", "SCOTT", "tiger", base + "imp"}, kFileNotFound, "txtDMPFile"},
        {"question-mark wildcard", {base + "SCOTT@TESTDB_2024010112000?.DMP", "SCOTT", "tiger", base + "imp"}, kFileNotFound, "txtDMPFile"},
        {"hidden file", {base + ".hidden.dmp", "SCOTT", "tiger", base + "imp"}, kFileNotFound, "txtDMPFile"},
        {"missing folder", {base + "nowhere/x.dmp", "SCOTT", "tiger", base + "imp"}, kFileNotFound, "txtDMPFile"},
        {"no user", {Valid().dumpFile, "", "", ""}, kNoUser, "cboToUser"},
        {"no password", {Valid().dumpFile, "SCOTT", "", ""}, kNoPassword, "txtPassword"},
        {"no tool", {Valid().dumpFile, "SCOTT", "tiger", ""}, kNoTool, "txtImport"},
        {"missing tool", {Valid().dumpFile, "SCOTT", "tiger", base + "nothing"}, kBadTool, "txtImport"},
        {"folder as tool", {Valid().dumpFile, "SCOTT", "tiger", base + "empty"}, kBadTool, "txtImport"},
    };
    for (const Case& c : cases) {
        const InputChecks checks = RestoreChecks(c.inputs);
        const InputCheck* failure = FirstFailedCheck(checks);
        ASSERT_NE(failure, nullptr) << c.name;
        EXPECT_EQ(failure->message, c.message) << c.name;
        EXPECT_EQ(failure->field, c.focus) << c.name;
    }
}

TEST_F(RestoreInputChecks, AcceptAnExistingDumpAndToolWhateverTheLetterCaseOfTheName) {
    EXPECT_EQ(FirstFailedCheck(RestoreChecks(Valid())), nullptr);
    RestoreInputs lower = Valid();
    lower.dumpFile = dir.file("scott@testdb_20240101120000.dmp");
    EXPECT_EQ(FirstFailedCheck(RestoreChecks(lower)), nullptr);
}

TEST(RestoreQuestionText, NamesTheUserInBrackets) {
    EXPECT_EQ(RestoreQuestion("SCOTT"), QString::fromUtf8("ﾕｰｻﾞｰ[ SCOTT ]を復元しますか？"));
}

TEST(StepLabelWrap, BreaksOnlyAtBlanksAndDropsTheBlanksAtTheBreak) {
    const auto chars = [](const QString& s) { return int(s.size()); };  // one unit per character
    const QString tablespaces = QString::fromUtf8("テーブルスペース名、          一時テーブルスペース名の取得");
    EXPECT_EQ(WrapAtBlanks(tablespaces, chars, 20),
              (QStringList{QString::fromUtf8("テーブルスペース名、"), QString::fromUtf8("一時テーブルスペース名の取得")}));
    EXPECT_EQ(WrapAtBlanks(tablespaces, chars, 100), QStringList{tablespaces});
    // A word wider than the label keeps its own line rather than being cut.
    EXPECT_EQ(WrapAtBlanks("a bbbbbb c", chars, 3), (QStringList{"a", "bbbbbb", "c"}));
    EXPECT_EQ(WrapAtBlanks("", chars, 3), QStringList{""});
}

}  // namespace
