#pragma once

#include <QString>

// Plain rules of the chooser that need no window.

// The chooser's own settings file: the application folder + "/" (unless it already ends in one)
// + "DialogBox.ini".
QString DialogBoxIniFileName();

// The place the chooser opened with User last accepted (section COMMON, key "PREV_" + user), where
// it opens next time for that User; "" when none is remembered.
QString RememberedChooserPlace(const QString& user);
void RememberChooserPlace(const QString& user, const QString& place);

// folder + "/", the "/" only when the folder does not already end with one.
QString WithSeparator(const QString& folder);

// Default extension of the name and save modes: unless the mask ends in ".*", the last four
// characters of the mask are appended when the path does not already end with them (compared in
// upper case). "*.dmp" turns "a" into "a.dmp" and leaves "a.DMP" alone.
QString WithDefaultExtension(const QString& path, const QString& mask);
