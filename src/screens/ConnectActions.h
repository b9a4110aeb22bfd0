#pragma once

#include <QString>
#include <optional>

// The main window's connect and disconnect actions.

// Shows the login dialog modally. The host string of the new shared session when the dialog closed
// after a successful connect; nullopt when it was cancelled or closed without one.
std::optional<QString> LoginAction();

// Closes the shared session; harmless when none is open.
void CloseSessionAction();
