#include "OraRowSet.h"

#include "RaisedError.h"

OraRowSet::OraRowSet(QStringList columns, QVector<Row> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

bool OraRowSet::AtStart() const { return rows_.isEmpty(); }

bool OraRowSet::AtEnd() const { return current_ >= rows_.size(); }

void OraRowSet::MoveToFirst() { current_ = 0; }

void OraRowSet::MoveToNext() {
    if (current_ < rows_.size()) ++current_;
}

QVariant OraRowSet::Field(const QString& columnName) const {
    if (AtEnd())
        throw RaisedError(kErrNoCurrentRow, QStringLiteral("OraResultSet"),
                          QStringLiteral("OIP-04098: there is no current row"));
    qsizetype column = -1;
    for (qsizetype i = 0; i < columns_.size() && column < 0; ++i)
        if (columns_[i].compare(columnName.trimmed(), Qt::CaseInsensitive) == 0) column = i;
    if (column < 0)
        throw RaisedError(kErrInvalidIdentifier, QStringLiteral("OraResultSet"),
                          QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(columnName.toUpper()));
    const auto& value = rows_[current_].value(column);
    return value ? QVariant(*value) : QVariant();
}
