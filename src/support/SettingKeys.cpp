#include "SettingKeys.h"

#include "basIniControl.h"

QString ReadSetting(const SettingKey& key) {
    const QString value = IniRead(SettingsFileName(), QString::fromUtf8(key.section), QString::fromUtf8(key.key));
    return key.scrambled ? PlainPassword(value) : value;
}

void WriteSetting(const SettingKey& key, const QString& value) {
    IniWrite(SettingsFileName(), QString::fromUtf8(key.section), QString::fromUtf8(key.key),
             key.scrambled ? StoredPassword(value) : value);
}

void WriteSettings(std::initializer_list<std::pair<SettingKey, QString>> values) {
    for (const auto& [key, value] : values) WriteSetting(key, value);
}
