#include "HelpActions.h"
#include "TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
};

// Runs a program to its end with the given changes to the environment ("" removes a variable).
ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QList<QPair<QString, QString>>& env) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    ProgramRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAll());
    return run;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// One installation into a temporary DESTDIR with the prefix /usr, shared by the tests below.
class InstalledCopy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        destdir = new TempDir;
        const ProgramRun run = RunProgram(CMAKE_COMMAND, {"--install", VELMORA_BUILD_DIR, "--prefix", "/usr"},
                                   {{"DESTDIR", destdir->path()}});
        installed = run.exitCode == 0;
        EXPECT_TRUE(installed) << run.out.toStdString();
    }
    static void TearDownTestSuite() {
        delete destdir;
        destdir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed); }

    static QString usr(const QString& path) { return destdir->path() + "/usr/" + path; }

    static inline TempDir* destdir = nullptr;
    static inline bool installed = false;
};

TEST_F(InstalledCopy, ProgramsGuideMenuEntryAndIconsLandWhereTheDesktopLooks) {
    for (const char* program : {"velmora", "velmora-cli", "localdb", "exp", "imp"}) {
        const QFileInfo info(usr(QString("bin/") + program));
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << program;
    }
    EXPECT_EQ(ReadFile(usr("share/velmora/ReadMe.txt")), ReadFile(VELMORA_SOURCE_DIR "/ReadMe.txt"));
    // The installed program finds its guide from its own folder.
    EXPECT_EQ(ReadMeFolderFor(usr("bin")), usr("share/velmora"));
    EXPECT_TRUE(QFileInfo(usr("share/applications/velmora.desktop")).isFile());
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(usr(QString("share/icons/hicolor/%1x%1/apps/velmora.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
    // Nothing of the build (tests, settings, databases) goes along.
    EXPECT_EQ(QDir(usr("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"exp", "imp", "localdb", "velmora", "velmora-cli"}));
}

TEST_F(InstalledCopy, MenuEntryValidatesAndNamesTheProgramInBothLanguages) {
    const QString entry = usr("share/applications/velmora.desktop");
    const ProgramRun check = RunProgram("desktop-file-validate", {entry}, {});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_EQ(check.out, "");
    const QStringList lines = QString::fromUtf8(ReadFile(entry)).split('\n');
    for (const char* line : {"Name=Velmora", "Exec=velmora", "Icon=velmora", "Categories=Development;Database;"})
        EXPECT_TRUE(lines.contains(line)) << line;
    EXPECT_FALSE(lines.filter(QRegularExpression("^GenericName=.+")).isEmpty());
    EXPECT_FALSE(lines.filter(QRegularExpression("^GenericName\\[ja\\]=.+")).isEmpty());
}

TEST_F(InstalledCopy, VersionAndHelpPrintWithoutADisplay) {
    const QList<QPair<QString, QString>> noDisplay{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
    const ProgramRun version = RunProgram(usr("bin/velmora"), {"--version"}, noDisplay);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Velmora 2.1.0.2\n");
    const ProgramRun cliVersion = RunProgram(usr("bin/velmora-cli"), {"--version"}, noDisplay);
    EXPECT_EQ(cliVersion.exitCode, 0);
    EXPECT_EQ(cliVersion.out, "velmora-cli 2.1.0.2\n");
    const ProgramRun help = RunProgram(usr("bin/velmora"), {"--help"}, noDisplay);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();
}

TEST_F(InstalledCopy, DatabasesGoToTheUserDataFolder_OrBesideTheProgramsWithAVelmoraIni) {
    TempDir user;
    const QList<QPair<QString, QString>> env{
        {"VELMORA_DATA", ""}, {"HOME", user.file("home")}, {"XDG_DATA_HOME", user.file("data")}};
    auto create = [&](const QString& host, QList<QPair<QString, QString>> changes) {
        const ProgramRun run = RunProgram(usr("bin/localdb"), {"create", host, "--system-password", "pw"}, env + changes);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    };
    create("DATA1", {});
    EXPECT_TRUE(QFileInfo(user.file("data/velmora/databases/DATA1")).isDir());
    create("HOME1", {{"XDG_DATA_HOME", ""}});
    EXPECT_TRUE(QFileInfo(user.file("home/.local/share/velmora/databases/HOME1")).isDir());
    create("ENV1", {{"VELMORA_DATA", user.file("elsewhere")}});
    EXPECT_TRUE(QFileInfo(user.file("elsewhere/ENV1")).isDir());

    // Portable: a Velmora.ini beside the programs keeps the data beside them.
    WriteFile(usr("bin/Velmora.ini"), "[PREV]\n");
    create("PORT1", {});
    QFile::remove(usr("bin/Velmora.ini"));
    EXPECT_TRUE(QFileInfo(usr("bin/databases/PORT1")).isDir());
    EXPECT_FALSE(QFileInfo(user.file("data/velmora/databases/PORT1")).exists());
    QDir(usr("bin/databases")).removeRecursively();
}

TEST_F(InstalledCopy, StartedProgramMakesItsSettingsFolderInTheUsersConfiguration) {
    TempDir user;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", user.file("config"));
    env.insert("XDG_RUNTIME_DIR", user.path());  // its own single-copy lock
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(usr("bin/velmora"), {});
    ASSERT_TRUE(program.waitForStarted());
    const QString folder = user.file("config/velmora");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(folder).isDir(); }, 30000));
    program.kill();
    program.waitForFinished();
    EXPECT_EQ(QFile::permissions(folder) & (kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther), kOwnerOnly);
    EXPECT_FALSE(QFileInfo(usr("bin/Velmora.ini")).exists());  // nothing written beside the program
}

}  // namespace
