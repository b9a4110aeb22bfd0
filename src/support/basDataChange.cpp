#include "basDataChange.h"

#include <QString>

#include <cmath>

QString TrimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

namespace {

bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Text that reads as a finite number, blanks around it allowed; "" and "inf" are not numbers.
bool readNumber(const QString& text, double& number) {
    bool ok = false;
    number = TrimBlanks(text).toDouble(&ok);
    return ok && std::isfinite(number);
}

QVariant numericValue(const QVariant& value) {
    if (value.isNull()) return QVariant::fromValue<qint16>(0);
    // A Boolean counts as a number: true is -1, false 0.
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1.0 : 0.0;
    if (isNumberType(value)) {
        const double number = value.toDouble();
        return std::isfinite(number) ? QVariant(number) : QVariant::fromValue<qint16>(0);
    }
    double number = 0;
    if (value.canConvert<QString>() && readNumber(value.toString(), number)) return number;
    return QVariant::fromValue<qint16>(0);
}

}  // namespace

QVariant CleanValue(const QVariant& value, bool numeric) {
    if (numeric) return numericValue(value);
    if (value.isNull()) return QString(QLatin1String(""));
    return TrimBlanks(value.toString());
}
