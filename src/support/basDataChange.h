#pragma once

#include <QString>
#include <QVariant>

// The text without the blanks (spaces only) at either end; TABs and other characters stay.
QString TrimBlanks(const QString& s);

// numeric: the number as double, or the integer 0. Otherwise: "" for Null, else the trimmed text.
QVariant CleanValue(const QVariant& value, bool numeric);
