#include "ConnectionList.h"

#include "basIniControl.h"

namespace {
const QString kTab = QStringLiteral("\t");
}  // namespace

QString BuildConnectionEntry(const QString& host, const QString& user, const QString& password) {
    return host.trimmed() + kTab.repeated(kConnectionUserField - kConnectionHostField) + user.trimmed() + kTab +
           StoredPassword(password.trimmed());
}

ConnectionLogin ParseConnectionEntry(const QString& entry) {
    const QStringList fields = entry.split(kTab);
    ConnectionLogin login;
    login.host = fields.value(kConnectionHostField);
    login.user = fields.value(kConnectionUserField);
    login.password = PlainPassword(fields.value(kConnectionPasswordField));
    return login;
}

QStringList SplitConnectionList(const QString& stored) {
    if (stored.isEmpty()) return {};
    return stored.split(kConnectionSeparator);
}

std::optional<QString> AppendConnectionEntry(const QStringList& rows, const QString& entry) {
    if (rows.contains(entry)) return std::nullopt;
    QString value;
    for (const QString& row : rows) value += row + kConnectionSeparator;
    return value + entry;
}
