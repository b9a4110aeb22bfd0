#pragma once

// Prints what a statement did in the manner of SQL*Plus: a query's rows as a table, other
// statements as a feedback line ("Table created.", "3 rows updated.").

#include <ostream>
#include <string>

#include "localdb.h"

namespace localdb::console {

void printRows(std::ostream& out, Cursor& cursor);
std::string feedback(const std::string& statement, long long rowsProcessed);
bool isQuery(const std::string& statement);

}  // namespace localdb::console
