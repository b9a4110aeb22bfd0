#pragma once

#include <QString>

// Settings files (Velmora.ini, DialogBox.ini): INI text in UTF-8, read and written one value at a
// time. Sections and keys match without regard to case. Reads never fail; writes never raise.
QString IniRead(const QString& fileName, const QString& section, const QString& key);
bool IniWrite(const QString& fileName, const QString& section, const QString& key, const QString& value);

// "SET" scrambles, "RESET" unscrambles (mode without regard to case); any other mode gives "".
// Raises RaisedError(kErrOverflow) when a shifted code would leave the valid range.
QString PasswordChange(const QString& mode, const QString& text);

// For the settings file: a password as it is stored ("SET") and back ("RESET"). A text that cannot be
// converted gives "", so a damaged or unusual password is neither stored wrong nor offered wrong.
QString StoredPassword(const QString& password);
QString PlainPassword(const QString& stored);

// The application folder, where the settings files live: the folder a test set with SetAppPath,
// else SettingsFolderFor(ProgramFolder()).
QString AppPath();
void SetAppPath(const QString& folder);  // empty text returns to the program's own rule

// The folder of the running executable; "" without an application object.
QString ProgramFolder();
// Portable mode: a Velmora.ini stands in the program's folder (the build tree, the demo set-up).
bool IsPortableFolder(const QString& programFolder);
// Where the settings files of a program in that folder live: the folder itself in portable mode,
// else the user's configuration folder, $XDG_CONFIG_HOME/velmora (~/.config/velmora).
QString SettingsFolderFor(const QString& programFolder);
// Creates AppPath() (owner-only) when it is missing, so the first write of a setting can succeed.
bool PrepareAppPath();

// AppPath() + "/" unless it already ends in "/" + "Velmora.ini"; built anew on every call.
QString SettingsFileName();
