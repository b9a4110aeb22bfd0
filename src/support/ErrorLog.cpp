#include "ErrorLog.h"

#include "RaisedError.h"

#include <QRegularExpression>

#include <cstdio>

namespace {

QString OneLine(QString text) {
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return text.replace(breaks, QStringLiteral(" / ")).trimmed();
}

QString NumberText(qint64 number) {
    if (number >= kObjectErrorBase) return QString::number(number, 16).toUpper();
    return QString::number(number);
}

}  // namespace

QString ErrorLine(const QString& context, const std::exception_ptr& error) {
    QString detail = QStringLiteral("unknown error");
    try {
        if (error) std::rethrow_exception(error);
    } catch (const RaisedError& raised) {
        detail = QStringLiteral("error %1 (%2): %3")
                     .arg(NumberText(raised.number()), raised.source(), OneLine(raised.description()));
    } catch (const std::exception& other) {
        detail = QStringLiteral("error: ") + OneLine(QString::fromUtf8(other.what()));
    } catch (...) {
    }
    return context + QStringLiteral(": ") + detail;
}

RaisedError AsRaisedError(const std::exception_ptr& error, const QString& source) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const RaisedError& raised) {
        return raised;
    } catch (const std::exception& other) {
        return RaisedError(kProgramError, source, QString::fromUtf8(other.what()));
    } catch (...) {
    }
    return RaisedError(kProgramError, source, QStringLiteral("unknown error"));
}

QString ErrorCause(const std::exception_ptr& error) {
    return AsRaisedError(error, QString()).description().trimmed();
}

void LogError(const QString& context, const std::exception_ptr& error) {
    const QByteArray line = ErrorLine(context, error).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void LogCurrentError(const QString& context) { LogError(context, std::current_exception()); }
