#pragma once

#include <QString>

// Checks on the names and passwords that the user operations put into SQL text, so that nothing
// typed into a screen can change the statement that is sent.

// Longest unquoted user name the database accepts, in bytes.
inline constexpr int kMaxIdentifierBytes = 30;

// A simple (unquoted) identifier: an ASCII letter, then ASCII letters, digits, "_", "$" or "#",
// 1 to 30 characters. Lower case is allowed: the database upper-cases it.
bool IsSimpleIdentifier(const QString& name);

// Why a user name was refused: what IsSimpleIdentifier accepts, said for a person.
inline const QString kBadUserNameText =
    QStringLiteral("ﾕｰｻﾞｰ名が正しくありません（英字で始まり、英数字と _ $ # だけからなる30文字以内の名前）");

// A password that can be sent inside double quotes: it holds no double quote and no NUL.
bool IsQuotablePassword(const QString& password);

// The password as it goes after IDENTIFIED BY: inside double quotes, its case kept.
QString QuotedPassword(const QString& password);
