#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The remembered logins of the login dialog, stored in "Session" / "LIST": entries joined by the
// character with code 1. An entry is the host string, ten TABs, the user name, one TAB and the
// scrambled password, so split at TAB it has twelve fields (0 host, 10 user, 11 password).

// The login's failure message, shared by the login dialog and the command line's logon.
inline const QString kConnectFailed = QStringLiteral("接続できませんでした");

inline constexpr QChar kConnectionSeparator = QChar(1);
inline constexpr int kConnectionFieldCount = 12;
inline constexpr int kConnectionHostField = 0;
inline constexpr int kConnectionUserField = 10;
inline constexpr int kConnectionPasswordField = 11;

// The entry for a login; each part trimmed, the password scrambled. Raises when the password
// cannot be scrambled.
QString BuildConnectionEntry(const QString& host, const QString& user, const QString& password);

// Host, user and password (unscrambled) of a stored entry. A row with fewer fields gives what it
// has and empty texts for the rest; a password that cannot be unscrambled gives the empty text.
struct ConnectionLogin {
    QString host;
    QString user;
    QString password;
};
ConnectionLogin ParseConnectionEntry(const QString& entry);

// The entries of a stored value in stored order; an empty value gives none.
QStringList SplitConnectionList(const QString& stored);

// The value to store when `entry` joins `rows`: every row in order, each followed by the
// separator, then the entry. nullopt when a row equals the entry exactly (nothing to store).
std::optional<QString> AppendConnectionEntry(const QStringList& rows, const QString& entry);
