#include "basMain.h"

#include "Msg_Warning.h"
#include "SessionHooks.h"
#include "SingleInstance.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QCoreApplication>

QString gVersion;

namespace {
const QString kProductName = QStringLiteral("Velmora");
}

QString VersionText() {
    return QStringLiteral("%1.%2.%3").arg(VELMORA_VERSION_MAJOR).arg(VELMORA_VERSION_MINOR).arg(VELMORA_VERSION_REVISION);
}

bool StartProgram(const QString& lockPath) {
    const bool first = SingleInstance::Acquire(lockPath.isEmpty() ? SingleInstance::DefaultLockPath() : lockPath);
    if (!first) {
        Msg_Warning& warning = Msg_Warning::instance();
        warning.setMessage1(QStringLiteral("すでに") + kProductName + QStringLiteral("は起動しています"));
        warning.setMessage2(QStringLiteral("なお、複数起動は出来ません"));
        warning.showModal();
        return false;
    }

    QCoreApplication::setApplicationName(kProductName);
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3.%4")
                                                .arg(VELMORA_VERSION_MAJOR)
                                                .arg(VELMORA_VERSION_MINOR)
                                                .arg(VELMORA_VERSION_BUILD)
                                                .arg(VELMORA_VERSION_REVISION));
    gVersion = VersionText();

    auto* splash = new frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    return true;
}

frmMain* ShowMainWindow() {
    auto* window = new frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    InstallSessionHooks(*window);
    window->show();
    return window;
}
