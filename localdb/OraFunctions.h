#pragma once

// Oracle's date handling and the Oracle functions that SQL run by the engine may call.
// Dates are stored as text "YYYY-MM-DD HH24:MI:SS", so they sort and compare as Oracle dates do;
// they are shown in the session's NLS_DATE_FORMAT when read.

#include <sqlite3.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace localdb {

inline constexpr const char* kDefaultDateFormat = "DD-MON-RR";

struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

std::optional<DateTime> parseStoredDate(const std::string& text);  // "YYYY-MM-DD[ HH:MM:SS]"
std::string storedDate(const DateTime& date);
DateTime now();

// Oracle format models (YYYY, RR, MM, MON, MONTH, DD, DY, HH24, HH, MI, SS, AM, "text", ...).
// Throw OraError 1821 for an unknown element, 1861 when the text does not match.
std::string formatDate(const DateTime& date, const std::string& format);
DateTime parseDate(const std::string& text, const std::string& format);
void validateDateFormat(const std::string& format);

// Registers NVL, NVL2, DECODE, TO_CHAR, TO_DATE, TO_NUMBER, TRUNC, MOD, LPAD, RPAD, ORA_SYSDATE...
// `dateFormat` (may be null) points at the session's NLS_DATE_FORMAT, read at each call.
void registerOracleFunctions(sqlite3* db, const std::string* dateFormat = nullptr);

// The text of a SQL function's argument; empty for NULL.
std::string valueText(sqlite3_value* v);

// Oracle's text for a number held by SQLite (no trailing ".0").
std::string numberText(double value);

// The longest text a SQL function returns, as VARCHAR2 in SQL.
inline constexpr long long kMaxVarchar2 = 4000;

// Runs the body of a SQL function the engine registers. No C++ exception may unwind through
// SQLite's C code: any exception becomes the function's error (an ORA message), which the session
// turns back into an OraError.
template <class F>
void callSafely(sqlite3_context* ctx, F&& body) noexcept {
    try {
        body();
    } catch (const std::bad_alloc&) {
        sqlite3_result_error(ctx, "ORA-04030: out of process memory when trying to allocate memory", -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "ORA-00600: internal error: unknown exception in a SQL function", -1);
    }
}

}  // namespace localdb
