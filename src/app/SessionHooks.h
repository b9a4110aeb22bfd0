#pragma once

class frmMain;

// Wires the main window's connect and disconnect actions to the login dialog and the shared
// session. Called for every main window that ShowMainWindow opens.
void InstallSessionHooks(frmMain& window);
