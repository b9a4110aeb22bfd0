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

// The application folder: the executable's folder, or the folder a test set with SetAppPath.
QString AppPath();
void SetAppPath(const QString& folder);  // empty text returns to the executable's folder

// AppPath() + "/" unless it already ends in "/" + "Velmora.ini"; built anew on every call.
QString SettingsFileName();
