#include "SessionHooks.h"

#include "ConnectActions.h"
#include "frmMain.h"
#include "frmRestore.h"

#include <QAction>

namespace {

// Menu entries whose screens exist; the others stay in the tree without an action.
void ConnectScreenMenus(frmMain& window) {
    if (auto* restore = window.findChild<QAction*>(QStringLiteral("mnuEditRestore")))
        QObject::connect(restore, &QAction::triggered, &window, [] { ShowRestoreScreen(); });
}

}  // namespace

void InstallSessionHooks(frmMain& window) {
    window.setSessionHooks({LoginAction, CloseSessionAction});
    ConnectScreenMenus(window);
}
