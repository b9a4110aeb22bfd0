#pragma once

#include "OraComponent.h"

#include <QStringList>
#include <QVector>
#include <optional>

// A result set over rows already read in full: stands on its first row when it has rows, AtStart
// and AtEnd both true when it has none, no current row once MoveToNext passes the last.
class OraRowSet : public OraResultSet {
public:
    using Row = QVector<std::optional<QString>>;  // nullopt for NULL

    OraRowSet(QStringList columns, QVector<Row> rows);

    bool AtStart() const override;
    bool AtEnd() const override;
    void MoveToFirst() override;
    void MoveToNext() override;
    QVariant Field(const QString& columnName) const override;  // NULL gives an invalid QVariant

private:
    QStringList columns_;
    QVector<Row> rows_;
    qsizetype current_ = 0;
};

// The component's error for reading a field where there is no current row.
inline constexpr qint64 kErrNoCurrentRow = 4098;
// The database's error for an unknown column name.
inline constexpr qint64 kErrInvalidIdentifier = 904;
