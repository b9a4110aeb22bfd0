#include "SessionHooks.h"

#include "ConnectActions.h"
#include "OperationScreen.h"
#include "frmCreateUser.h"
#include "frmDMP.h"
#include "frmDropUser.h"
#include "frmMain.h"
#include "frmOption.h"
#include "frmRestore.h"

#include <QAction>
#include <QPointer>

namespace {

// Menu entries whose screens exist; the others stay in the tree without an action.
void ConnectScreenMenus(frmMain& window) {
    if (auto* restore = window.findChild<QAction*>(QStringLiteral("mnuEditRestore")))
        QObject::connect(restore, &QAction::triggered, &window, [] { ShowRestoreScreen(); });
    if (auto* createUser = window.findChild<QAction*>(QStringLiteral("mnuEditCreateUser")))
        QObject::connect(createUser, &QAction::triggered, &window, [] { ShowCreateUserScreen(); });
    if (auto* dropUser = window.findChild<QAction*>(QStringLiteral("mnuEditDropUser")))
        QObject::connect(dropUser, &QAction::triggered, &window, [] { ShowDropUserScreen(); });
    if (auto* dumps = window.findChild<QAction*>(QStringLiteral("mnuEditDMP")))
        QObject::connect(dumps, &QAction::triggered, &window, [] { ShowDumpScreen(); });
    if (auto* options = window.findChild<QAction*>(QStringLiteral("mnuEditOption")))
        QObject::connect(options, &QAction::triggered, &window, [] { ShowOptionScreen(); });
}

}  // namespace

void InstallSessionHooks(frmMain& window) {
    window.setSessionHooks({LoginAction, CloseSessionAction});
    ConnectScreenMenus(window);
    // A screen that cannot reopen the shared session after its run leaves the program not
    // connected; the window must not go on saying 接続中.
    OperationScreen::SetSessionLostHandler([target = QPointer<frmMain>(&window)] {
        if (target) target->showNotConnectedState();
    });
}
