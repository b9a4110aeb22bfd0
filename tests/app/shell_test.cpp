#include "SingleInstance.h"
#include "TempDir.h"
#include "WindowHelpers.h"
#include "basMain.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ProbeRun {
    int exitCode = -1;
    QStringList lines;
};

// Starts a second process running the start routine with the given lock file.
ProbeRun RunStartProbe(const QString& lockPath) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The first copy makes its settings folder in the user's configuration: a temporary one here.
    static TempDir config;
    env.insert("XDG_CONFIG_HOME", config.path());
    probe.setProcessEnvironment(env);
    probe.start(START_PROBE, {lockPath});
    EXPECT_TRUE(probe.waitForFinished(30000)) << "the second copy did not end";
    ProbeRun run;
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    run.lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

frmMain* FindMainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible()) return m;
    return nullptr;
}

}  // namespace

TEST(StartUp, SecondCopyIsRefusedWithTheWarningAndOpensNothing) {
    // Held until this process ends, which then removes it.
    const QString lock = QDir::temp().filePath(QString("velmora-shell-test-%1.lock").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(SingleInstance::Acquire(lock));  // this process is the running copy

    const ProbeRun run = RunStartProbe(lock);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.lines, QStringList({"modal=Msg_Warning", "lblMessage_0=すでにVelmoraは起動しています",
                                      "lblMessage_1=なお、複数起動は出来ません", "started=no", "version=",
                                      "applicationVersion="}));  // and no window left open

    // The running copy keeps its lock.
    QLockFile other(lock);
    other.setStaleLockTime(0);
    EXPECT_FALSE(other.tryLock(0));
    qint64 pid = 0;
    QString host, app;
    ASSERT_TRUE(other.getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
}

TEST(StartUp, FirstCopyShowsTheSplashWithTheVersion) {
    TempDir dir;
    const ProbeRun run = RunStartProbe(dir.file("velmora.lock"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.lines.join('\n').contains("modal="));
    EXPECT_TRUE(run.lines.contains("started=yes"));
    EXPECT_TRUE(run.lines.contains("version=2.1.2"));
    EXPECT_TRUE(run.lines.contains("applicationVersion=2.1.0.2"));
    EXPECT_TRUE(run.lines.contains("window=frmSplash"));
    EXPECT_TRUE(run.lines.contains("lblVersion=ﾊﾞｰｼﾞｮﾝ 2.1.2"));
    EXPECT_FALSE(run.lines.contains("window=frmMain"));  // only the splash's timer opens it
}

TEST(Splash, TimerOpensTheMainWindowAndClosesTheSplash) {
    gVersion = VersionText();
    QPointer<frmSplash> splash = new frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    EXPECT_EQ(splash->Timer1()->interval(), 2000);
    EXPECT_TRUE(splash->Timer1()->isActive());
    EXPECT_EQ(splash->findChild<QLabel*>("lblProductName")->text(), "Velmora");
    ASSERT_EQ(FindMainWindow(), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([] { return FindMainWindow() != nullptr; }, 5000));
    EXPECT_TRUE(splash.isNull() || !splash->isVisible());
    FindMainWindow()->close();
}

TEST(MainWindow, MenuTreeAsDesigned) {
    frmMain window;
    const struct { const char* name; const char* caption; const char* menu; const char* shortcut; } tree[] = {
        {"mnuEditJoin", "ﾃﾞｰﾀﾍﾞｰｽの接続", "mnuEditFile", "Ctrl+J"},
        {"mnuEditCut", "ﾃﾞｰﾀﾍﾞｰｽの切断", "mnuEditFile", "Ctrl+C"},
        {"mnuEditLine3", "", "mnuEditFile", ""},
        {"mnuEditEnd", "終了", "mnuEditFile", ""},
        {"mnuEditExport", "ｴｸｽﾎﾟｰﾄ", "mnuEditR", ""},
        {"mnuEditImport", "ｲﾝﾎﾟｰﾄ", "mnuEditR", ""},
        {"mnuEditRestore", "復元", "mnuEditR", ""},
        {"mnuEditLine4", "", "mnuEditR", ""},
        {"mnuEditCreateUser", "ﾕｰｻﾞｰ類似作成", "mnuEditR", ""},
        {"mnuEditDropUser", "ﾕｰｻﾞｰ削除", "mnuEditR", ""},
        {"mnuEditDMP", "ﾀﾞﾝﾌﾟ管理", "mnuEditTool", ""},
        {"mnuEditOption", "ｵﾌﾟｼｮﾝ", "mnuEditTool", ""},
        {"mnuEditUse", "使用方法", "mnuEditHelp", ""},
        {"mnuEditVer", "ﾊﾞｰｼﾞｮﾝ情報", "mnuEditHelp", ""},
    };
    QStringList barTitles;
    for (QAction* a : window.menuBar()->actions()) barTitles << a->objectName() + "=" + a->text();
    EXPECT_EQ(barTitles, QStringList({"mnuEditFile=ファイル(&F)", "mnuEditR=実行(&R)", "mnuEditTool=ﾂｰﾙ(&T)",
                                      "mnuEditHelp=ﾍﾙﾌﾟ(&H)"}));
    QStringList expected, actual;
    for (const auto& e : tree) expected << QString("%1/%2=%3 %4").arg(e.menu, e.name, e.caption, e.shortcut);
    for (const char* menuName : {"mnuEditFile", "mnuEditR", "mnuEditTool", "mnuEditHelp"}) {
        auto* menu = window.findChild<QMenu*>(menuName);
        ASSERT_NE(menu, nullptr) << menuName;
        for (QAction* a : menu->actions()) {
            EXPECT_EQ(a->isSeparator(), a->text().isEmpty()) << a->objectName().toStdString();
            actual << QString("%1/%2=%3 %4").arg(menuName, a->objectName(), a->text(),
                                                 a->shortcut().toString(QKeySequence::PortableText));
        }
    }
    EXPECT_EQ(actual, expected);
}

TEST(MainWindow, StartsNotConnectedAsWideAsItsLabelAndCentred) {
    frmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* label = window.findChild<QLabel*>("lblSession");
    EXPECT_EQ(window.windowTitle(), "Velmora");
    EXPECT_EQ(label->text(), "-----------------未接続-----------------");
    EXPECT_FALSE(window.findChild<QMenu*>("mnuEditR")->menuAction()->isEnabled());
    EXPECT_TRUE(window.menuAction("mnuEditJoin")->isEnabled());
    EXPECT_FALSE(window.menuAction("mnuEditCut")->isEnabled());
    EXPECT_TRUE(window.findChild<QMenu*>("mnuEditTool")->menuAction()->isEnabled());
    EXPECT_TRUE(window.findChild<QMenu*>("mnuEditHelp")->menuAction()->isEnabled());
    // Height and width are the outer size, frame included, as for every window of the program.
    ASSERT_GT(window.frameGeometry().height(), window.height());  // the platform draws a frame
    EXPECT_EQ(window.frameGeometry().height(), TwipsToPixels(1290));
    EXPECT_EQ(window.frameGeometry().width(), label->width());
    EXPECT_EQ(label->x(), 0);
}

TEST(MainWindow, CaptionChangeResizesToTheLabelAndRecentres) {
    frmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* label = window.findChild<QLabel*>("lblSession");
    const int notConnectedWidth = window.frameGeometry().width();

    window.showConnectedState("A_VERY_LONG_HOST_STRING_FOR_TESTING");
    EXPECT_EQ(label->text(), "-------ﾎｽﾄ文字列 [ A_VERY_LONG_HOST_STRING_FOR_TESTING ] にて接続中-------");
    EXPECT_GT(window.frameGeometry().width(), notConnectedWidth);
    EXPECT_EQ(window.frameGeometry().width(), label->width());
    EXPECT_EQ(window.frameGeometry().height(), TwipsToPixels(1290));
    EXPECT_EQ(label->x(), 0);
    EXPECT_GE(label->sizeHint().width(), label->width());  // the whole text fits
    const QRect screen = window.screen()->geometry();
    EXPECT_NEAR(window.frameGeometry().x(), screen.x() + (screen.width() - window.frameGeometry().width()) / 2, 1);
    EXPECT_TRUE(window.findChild<QMenu*>("mnuEditR")->menuAction()->isEnabled());
    EXPECT_FALSE(window.menuAction("mnuEditJoin")->isEnabled());
    EXPECT_TRUE(window.menuAction("mnuEditCut")->isEnabled());

    window.showNotConnectedState();
    EXPECT_EQ(window.frameGeometry().width(), notConnectedWidth);
}

TEST(MainWindow, ConnectDisconnectAndQuitGoThroughTheSessionHooks) {
    frmMain window;
    window.show();
    std::optional<QString> loginResult;
    int logins = 0, closes = 0;
    window.setSessionHooks({[&] { ++logins; return loginResult; }, [&] { ++closes; }});
    auto* label = window.findChild<QLabel*>("lblSession");

    window.menuAction("mnuEditJoin")->trigger();  // login cancelled: nothing changes
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(label->text(), kNotConnectedCaption);

    loginResult = "ORCL";
    window.menuAction("mnuEditJoin")->trigger();
    EXPECT_EQ(label->text(), "-------ﾎｽﾄ文字列 [ ORCL ] にて接続中-------");
    EXPECT_TRUE(window.menuAction("mnuEditCut")->isEnabled());

    window.menuAction("mnuEditCut")->trigger();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(label->text(), kNotConnectedCaption);
    EXPECT_FALSE(window.findChild<QMenu*>("mnuEditR")->menuAction()->isEnabled());
    EXPECT_FALSE(window.menuAction("mnuEditCut")->isEnabled());

    window.menuAction("mnuEditEnd")->trigger();
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(window.isVisible());
}
