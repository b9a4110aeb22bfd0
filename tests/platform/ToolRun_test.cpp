#include "RaisedError.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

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
    const QString tool = FakeTool(dir, "ok tool", "echo one\nprintf 'two\\r\\n\\nthree'\nexit 0\n");
    QStringList lines;
    RunToolAndWait(tool, {}, {}, "DMPExport", [&](const QString& line) { lines << line; });
    EXPECT_EQ(lines, (QStringList{"one", "two", "three"}));
}

TEST(ToolRun, ArgumentsWithBlanks_ReachTheToolWhole) {
    TempDir dir;
    const QString tool = FakeTool(dir, "args", "for a in \"$@\"; do echo \"[$a]\"; done\n");
    QStringList lines;
    RunToolAndWait(tool, {"sys/pw@DB", "file=/my dumps/a b.DMP", "Log=/x y/IMP.log"}, {}, "DMPImport",
                   [&](const QString& line) { lines << line; });
    EXPECT_EQ(lines, (QStringList{"[sys/pw@DB]", "[file=/my dumps/a b.DMP]", "[Log=/x y/IMP.log]"}));
}

TEST(ToolRun, Failures_RaiseWithLastLineAndLogFile) {
    TempDir dir;
    struct Case { const char* name; QByteArray body; const char* lastLine; };
    const Case cases[] = {
        {"exit 1 after output", "echo line 1\necho line 2\necho 'IMP-00000: Import terminated unsuccessfully'\nexit 1\n",
         "IMP-00000: Import terminated unsuccessfully"},
        {"exit 3 without output", "exit 3\n", nullptr},
        {"crash", "echo before crash\nkill -SEGV $$\n", "before crash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RaisedError error = RunExpectingError(FakeTool(dir, c.name, c.body));
        EXPECT_EQ(error.number(), kProgramError);
        EXPECT_EQ(error.source(), "DMPImport");
        EXPECT_TRUE(error.description().contains("/logs/IMP_X.log")) << error.description().toStdString();
        if (c.lastLine) {
            EXPECT_TRUE(error.description().contains(c.lastLine)) << error.description().toStdString();
        }
    }
}

TEST(ToolRun, ToolThatCannotStart_Raises) {
    TempDir dir;
    WriteFile(dir.file("not executable"), "#!/bin/sh\nexit 0\n");
    for (const QString& program : {dir.file("missing"), dir.file("not executable"), dir.path()}) {
        SCOPED_TRACE(program.toStdString());
        const RaisedError error = RunExpectingError(program);
        EXPECT_EQ(error.number(), kProgramError);
    }
}

TEST(ToolRun, EventsAreProcessedWhileTheToolRuns) {
    // The tool ends only once a timer of this program has fired, so the wait must keep the event
    // loop running (the windows repaint) instead of blocking it.
    TempDir dir;
    const QString flag = dir.file("flag");
    const QString tool = FakeTool(dir, "waits", "while [ ! -f \"$1\" ]; do sleep 0.01; done\necho seen\n");
    QTimer::singleShot(0, [&] { WriteFile(flag, "x"); });
    QStringList lines;
    RunToolAndWait(tool, {flag}, {}, "DMPExport", [&](const QString& line) { lines << line; });
    EXPECT_EQ(lines, QStringList{"seen"});
}

TEST(ToolRun, ToolReadingStandardInput_SeesEndOfInputAtOnce) {
    TempDir dir;
    const QString tool = FakeTool(dir, "reads", "if read answer; then echo \"got $answer\"; exit 1; fi\necho eof\n");
    QStringList lines;
    RunToolAndWait(tool, {}, {}, "DMPExport", [&](const QString& line) { lines << line; });
    EXPECT_EQ(lines, QStringList{"eof"});
}
