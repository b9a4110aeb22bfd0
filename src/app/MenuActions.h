#pragma once

class frmMain;

// Wires the main window's menu entries to the rest of the program: connect and disconnect to the
// login dialog and the shared session, the other entries to the screens that exist. Called for
// every main window that ShowMainWindow opens.
void InstallMenuActions(frmMain& window);
