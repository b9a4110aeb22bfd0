#pragma once

#include <QString>
#include <exception>
#include <string>

// The one error type the program raises: a number, the routine that raised it and a description.
// Numbers of the program's own errors count from the object-error base; errors of the database
// carry the Oracle code (for example 1017) as number and "ORA-01017: ..." as description.
class RaisedError : public std::exception {
public:
    RaisedError(qint64 number, QString source, QString description)
        : number_(number), source_(std::move(source)), description_(std::move(description)),
          what_(description_.toStdString()) {}

    qint64 number() const { return number_; }
    const QString& source() const { return source_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    qint64 number_;
    QString source_;
    QString description_;
    std::string what_;
};

// Hexadecimal 80040000: errors of the program's own routines are this plus 1000 and more.
inline constexpr qint64 kObjectErrorBase = 0x80040000LL;
// 800403E9: the number every routine of the program raises for its own refusals.
inline constexpr qint64 kProgramError = kObjectErrorBase + 1001;

// The platform's run-time error numbers that the helpers raise.
inline constexpr qint64 kErrInvalidArgument = 5;
inline constexpr qint64 kErrOverflow = 6;
inline constexpr qint64 kErrSubscriptOutOfRange = 9;
inline constexpr qint64 kErrFileNotFound = 53;
inline constexpr qint64 kErrPathNotFound = 76;
inline constexpr qint64 kErrPathFileAccess = 75;
