#include "basMain.h"

#include "Msg_Warning.h"
#include "SessionHooks.h"
#include "SingleInstance.h"
#include "basIniControl.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QCoreApplication>
#include <QGuiApplication>

QString gVersion;

namespace {
const QString kProductName = QStringLiteral("Velmora");
}

QString VersionText() {
    return QStringLiteral("%1.%2.%3").arg(VELMORA_VERSION_MAJOR).arg(VELMORA_VERSION_MINOR).arg(VELMORA_VERSION_REVISION);
}

void SetApplicationIdentity() {
    QCoreApplication::setApplicationName(kProductName);
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3.%4")
                                                .arg(VELMORA_VERSION_MAJOR)
                                                .arg(VELMORA_VERSION_MINOR)
                                                .arg(VELMORA_VERSION_BUILD)
                                                .arg(VELMORA_VERSION_REVISION));
    // The desktop matches the windows to the menu entry velmora.desktop by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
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

    SetApplicationIdentity();
    gVersion = VersionText();
    // The user's configuration folder is made on first start, so the first setting can be written.
    PrepareAppPath();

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
