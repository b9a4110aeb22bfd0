#include "SessionHooks.h"

#include "ConnectActions.h"
#include "OperationScreen.h"
#include "frmCreateUser.h"
#include "frmDMP.h"
#include "frmDropUser.h"
#include "frmExport.h"
#include "frmImport.h"
#include "frmMain.h"
#include "frmOption.h"
#include "frmRestore.h"

#include <QAction>
#include <QPointer>

namespace {

// Menu entries whose screens exist; the others stay in the tree without an action.
void ConnectScreenMenus(frmMain& window) {
    const struct {
        const char* action;
        void (*show)();
    } screens[] = {
        {"mnuEditExport", ShowExportScreen},
        {"mnuEditImport", ShowImportScreen},
        {"mnuEditRestore", ShowRestoreScreen},
        {"mnuEditCreateUser", ShowCreateUserScreen},
        {"mnuEditDropUser", ShowDropUserScreen},
        {"mnuEditDMP", ShowDumpScreen},
        {"mnuEditOption", ShowOptionScreen},
    };
    for (const auto& screen : screens)
        if (auto* action = window.findChild<QAction*>(QString::fromLatin1(screen.action)))
            QObject::connect(action, &QAction::triggered, &window, screen.show);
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
