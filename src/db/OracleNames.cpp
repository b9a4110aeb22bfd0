#include "OracleNames.h"

namespace {
bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

bool IsSimpleIdentifier(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxIdentifierBytes) return false;
    if (!IsAsciiLetter(name.front())) return false;
    for (QChar c : name) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'_' && c != u'$' && c != u'#') return false;
    }
    return true;
}

bool IsQuotablePassword(const QString& password) {
    return !password.contains(u'"') && !password.contains(QChar(u'\0'));
}

QString QuotedPassword(const QString& password) { return u'"' + password + u'"'; }
