#pragma once

class frmMain;

// Wires the main window to the rest of the program: the connect and disconnect actions to the login
// dialog and the shared session, and the menu entries to the screens that exist. Called for every
// main window that ShowMainWindow opens.
void InstallSessionHooks(frmMain& window);
