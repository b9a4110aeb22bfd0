#include "SessionHooks.h"

#include "frmMain.h"

void InstallSessionHooks(frmMain& window) {
    // The login dialog and the session helpers are installed here with window.setSessionHooks();
    // until then the connect action does nothing.
    (void)window;
}
