#pragma once

#include <QVariant>

// numeric: the number as double, or the integer 0. Otherwise: "" for Null, else the trimmed text.
QVariant CleanValue(const QVariant& value, bool numeric);
