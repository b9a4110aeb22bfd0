#include "RaisedError.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QByteArray kSuccessLine = "echo 'Import terminated successfully with warnings.'\n";

// A shell script standing in for a utility; the body follows "#!/bin/sh".
QString FakeTool(const TempDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.file(name);
    WriteFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

RaisedError RunExpectingError(const QString& program, const QStringList& arguments = {}) {
    try {
        RunToolAndWait(program, arguments, "/logs/IMP_X.log", "DMPImport");
    } catch (const RaisedError& error) {
        return error;
    }
    ADD_FAILURE() << "no error raised for " << program.toStdString();
    return RaisedError(0, {}, {});
}

}  // namespace

TEST(ToolRun, SuccessfulTool_ReturnsAndHandsOverEveryLineInOrder) {
    TempDir dir;
    const QString tool = FakeTool(dir, "ok tool",
                                  "echo one\nprintf 'two\\r\\n\\nExport terminated successfully without warnings.'\nexit 0\n");
    QStringList lines;
    RunToolAndWait(tool, {}, {}, "DMPExport", [&](const QString& line) { lines << line; });
    EXPECT_EQ(lines, (QStringList{"one", "two", "Export terminated successfully without warnings."}));
}

TEST(ToolRun, ArgumentsWithBlanks_ReachTheToolWhole) {
    TempDir dir;
    const QString tool = FakeTool(dir, "args", "for a in \"$@\"; do echo \"[$a]\"; done\n" + kSuccessLine);
    QStringList lines;
    RunToolAndWait(tool, {"sys/pw@DB", "file=/my dumps/a b.DMP", "Log=/x y/IMP.log"}, {}, "DMPImport",
                   [&](const QString& line) { lines << line; });
    lines.removeLast();
    EXPECT_EQ(lines, (QStringList{"[sys/pw@DB]", "[file=/my dumps/a b.DMP]", "[Log=/x y/IMP.log]"}));
}

TEST(ToolRun, Failures_RaiseWithTheirCauseAndTheLogFileOnItsOwnLine) {
    TempDir dir;
    struct Case { const char* name; QByteArray body; const char* cause; };
    const Case cases[] = {
        {"error line before the closing line",
         "echo 'IMP-00010: not a valid export file, header failed verification'\n"
         "echo 'IMP-00000: Import terminated unsuccessfully'\nexit 1\n",
         "IMP-00010: not a valid export file, header failed verification"},
        {"only the closing line", "echo 'IMP-00000: Import terminated unsuccessfully'\nexit 1\n",
         "IMP-00000: Import terminated unsuccessfully"},
        {"exit 3 without output", "exit 3\n", "exit 3 without output が何も出力せずに終了しました (終了コード 3)"},
        {"crash", "echo before crash\nkill -SEGV $$\n", "crash が異常終了しました。 before crash"},
        // Exit status 0 alone is no import: the closing line must say the run succeeded.
        {"exit 0 without output", "exit 0\n", "exit 0 without output が何も出力せずに終了しました (終了コード 0)"},
        {"exit 0 after usage", "echo 'Keyword  Description (Default)'\nexit 0\n", "Keyword  Description (Default)"},
        {"success line then exit 1", kSuccessLine + "exit 1\n", "Import terminated successfully with warnings."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RaisedError error = RunExpectingError(FakeTool(dir, c.name, c.body));
        EXPECT_EQ(error.number(), kProgramError);
        EXPECT_EQ(error.source(), "DMPImport");
        EXPECT_EQ(error.description(), QString::fromUtf8(c.cause) + "\nログ: /logs/IMP_X.log");
    }
}

TEST(ToolRun, ClosingLines_OnlyASuccessfulTerminationCounts) {
    EXPECT_TRUE(ReportsSuccess("Export terminated successfully without warnings."));
    EXPECT_TRUE(ReportsSuccess("Import terminated successfully with warnings."));
    EXPECT_FALSE(ReportsSuccess("IMP-00000: Import terminated unsuccessfully"));
    EXPECT_FALSE(ReportsSuccess("About to export specified users ..."));
}

TEST(ToolRun, ToolThatCannotStart_Raises) {
    TempDir dir;
    WriteFile(dir.file("not executable"), "#!/bin/sh\nexit 0\n");
    for (const QString& program : {dir.file("missing"), dir.file("not executable"), dir.path()}) {
        SCOPED_TRACE(program.toStdString());
        const RaisedError error = RunExpectingError(program);
        EXPECT_EQ(error.number(), kProgramError);
        EXPECT_TRUE(error.description().contains("を起動できません: ")) << error.description().toStdString();
        EXPECT_TRUE(error.description().endsWith("\nログ: /logs/IMP_X.log")) << error.description().toStdString();
    }
}

TEST(ToolRun, EventsAreProcessedWhileTheToolRuns) {
    // The tool ends only once a timer of this program has fired, so the wait must keep the event
    // loop running (the windows repaint) instead of blocking it.
    TempDir dir;
    const QString flag = dir.file("flag");
    const QString tool = FakeTool(dir, "waits", "while [ ! -f \"$1\" ]; do sleep 0.01; done\necho seen\n" + kSuccessLine);
    QTimer::singleShot(0, [&] { WriteFile(flag, "x"); });
    QStringList lines;
    RunToolAndWait(tool, {flag}, {}, "DMPExport", [&](const QString& line) { lines << line; });
    EXPECT_EQ(lines.first(), "seen");
}

TEST(ToolRun, ToolReadingStandardInput_SeesEndOfInputAtOnce) {
    TempDir dir;
    const QString tool = FakeTool(dir, "reads", "if read answer; then echo \"got $answer\"; exit 1; fi\necho eof\n" + kSuccessLine);
    QStringList lines;
    RunToolAndWait(tool, {}, {}, "DMPExport", [&](const QString& line) { lines << line; });
    EXPECT_EQ(lines.first(), "eof");
}
