#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

// Every value that a screen remembers in Velmora.ini, named once: section, key and whether the
// value is stored scrambled (passwords). Screens read and write through these, never through
// names spelled in the screen.
//
// Usage:
//   ui->txtExport->setText(ReadSetting(SettingKeys::kExportExe));
//   WriteSettings({{SettingKeys::kExportExe, tool}, {SettingKeys::kExportDmp, folder}});  // in order
struct SettingKey {
    const char* section;
    const char* key;
    bool scrambled = false;
};

namespace SettingKeys {
// Login dialog.
inline constexpr SettingKey kPrevUser{"PREV", "User"};
inline constexpr SettingKey kPrevPass{"PREV", "Pass", true};
inline constexpr SettingKey kPrevSession{"PREV", "Session"};
inline constexpr SettingKey kSessionList{"Session", "LIST"};
// Export screen and options screen.
inline constexpr SettingKey kExportExe{"Export", "EXE"};
inline constexpr SettingKey kExportDmp{"Export", "DMP"};
inline constexpr SettingKey kExportUser{"Export", "USER"};
// Import, restore and options screens.
inline constexpr SettingKey kImportExe{"Import", "EXE"};
inline constexpr SettingKey kImportDmp{"Import", "DMP"};
inline constexpr SettingKey kImportFromUser{"Import", "FromUser"};
inline constexpr SettingKey kImportToUser{"Import", "ToUser"};
// Restore screen.
inline constexpr SettingKey kRestoreUser{"Restore", "USER"};
inline constexpr SettingKey kRestorePassword{"Restore", "Password", true};
// Create-similar-user screen.
inline constexpr SettingKey kCreateUserFromUser{"CreateUser", "FROMUSER"};
inline constexpr SettingKey kCreateUserPassword{"CreateUser", "Password", true};
// Drop-user screen.
inline constexpr SettingKey kDropUser{"DropUser", "USER"};
}  // namespace SettingKeys

// The value in the program's settings file (SettingsFileName()), unscrambled when the key holds a
// scrambled value; "" when missing.
QString ReadSetting(const SettingKey& key);
// Writes the value (scrambled when the key says so); errors are ignored, as every settings write.
void WriteSetting(const SettingKey& key, const QString& value);
// Writes the values one key at a time, in the order given.
void WriteSettings(std::initializer_list<std::pair<SettingKey, QString>> values);
