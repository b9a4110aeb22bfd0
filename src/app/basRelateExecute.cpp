#include "basRelateExecute.h"

#include "RaisedError.h"
#include "basPathControl.h"
#include "basPathSearch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Runs the opener on one argument (no shell, so blanks stay in the argument) and judges it by its
// exit status, as the shell's result tells success from failure. The windows keep repainting while
// it runs; user input waits.
bool RunOpener(const QString& argument) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(opener, {argument});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    QEventLoop loop;
    QTimer verdict;
    verdict.setSingleShot(true);
    QObject::connect(&verdict, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    verdict.start(kOpenerVerdictMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        // Left running with the program it started; it goes when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

}  // namespace

void RelateExecute(const QString& path) {
    const QString name = GetFileName(path);
    if (!FileExists(path))
        throw RaisedError(kProgramError, QStringLiteral("RelateExecute"), name + QStringLiteral("が見つかりません"));
    // The file may exist in another letter case only; the opener gets its real spelling.
    if (!RunOpener(OnDiskSpelling(path)))
        throw RaisedError(kProgramError, QStringLiteral("RelateExecute"), name + QStringLiteral("が開けませんでした"));
}

void StringExecute(const QString& text) {
    if (!RunOpener(text))
        throw RaisedError(kProgramError, QStringLiteral("StringExecute"), text + QStringLiteral("が実行出来ませんでした"));
}
