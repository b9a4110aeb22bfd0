#include "OraFunctions.h"

#include "Errors.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace localdb {
namespace {

constexpr std::array<const char*, 12> kMonths{"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                              "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<const char*, 7> kDays{"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The case the format element was written in decides the case of names: MON, Mon, mon.
std::string caseLike(const std::string& element, const std::string& name) {
    if (element.size() >= 2 && std::isupper(static_cast<unsigned char>(element[0])) &&
        std::isupper(static_cast<unsigned char>(element[1])))
        return name;
    std::string out;
    for (size_t i = 0; i < name.size(); ++i)
        out += static_cast<char>(i == 0 && std::isupper(static_cast<unsigned char>(element[0]))
                                     ? name[i]
                                     : std::tolower(static_cast<unsigned char>(name[i])));
    return out;
}

int weekday(const DateTime& d) {  // 0 = Sunday
    std::tm t{};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = 12;
    timegm(&t);
    return t.tm_wday;
}

int daysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

struct Element {
    enum Kind { Literal, Year4, Year2, RYear2, RYear4, Month, MonthName, MonthAbbr, Day, DayName, DayAbbr, Hour24,
                Hour12, Minute, Second, Meridian, FillMode } kind;
    std::string text;  // the element as written, or the literal text
};

std::vector<Element> elements(const std::string& format) {
    static const std::vector<std::pair<const char*, Element::Kind>> names{
        {"YYYY", Element::Year4}, {"RRRR", Element::RYear4}, {"YY", Element::Year2},       {"RR", Element::RYear2},
        {"MONTH", Element::MonthName}, {"MON", Element::MonthAbbr}, {"MM", Element::Month}, {"DAY", Element::DayName},
        {"DY", Element::DayAbbr},  {"DD", Element::Day},       {"HH24", Element::Hour24},   {"HH12", Element::Hour12},
        {"HH", Element::Hour12},   {"MI", Element::Minute},    {"SS", Element::Second},     {"AM", Element::Meridian},
        {"PM", Element::Meridian}, {"FM", Element::FillMode}};
    std::vector<Element> out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '"') {
            const auto end = format.find('"', i + 1);
            if (end == std::string::npos) throw ora::error(1821, ora::kDateFormatNotRecognized);
            out.push_back({Element::Literal, format.substr(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (std::ispunct(static_cast<unsigned char>(c)) || c == ' ') {
            out.push_back({Element::Literal, std::string(1, c)});
            ++i;
            continue;
        }
        bool found = false;
        const std::string rest = upper(format.substr(i, 5));
        for (const auto& [name, kind] : names) {
            const std::string n = name;
            if (rest.compare(0, n.size(), n) == 0) {
                out.push_back({kind, format.substr(i, n.size())});
                i += n.size();
                found = true;
                break;
            }
        }
        if (!found) throw ora::error(1821, ora::kDateFormatNotRecognized);
    }
    return out;
}

std::string twoDigits(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

}  // namespace

std::optional<DateTime> parseStoredDate(const std::string& text) {
    DateTime d;
    int n = 0;
    if (text.size() == 19 && std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &d.year, &d.month, &d.day, &d.hour,
                                         &d.minute, &d.second, &n) == 6 && n == 19)
        return d;
    if (text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &n) == 3 && n == 10)
        return d;
    return std::nullopt;
}

std::string storedDate(const DateTime& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return b;
}

DateTime now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void validateDateFormat(const std::string& format) { elements(format); }

std::string formatDate(const DateTime& d, const std::string& format) {
    std::string out;
    char b[16];
    for (const auto& e : elements(format)) {
        switch (e.kind) {
        case Element::Literal: out += e.text; break;
        case Element::Year4:
        case Element::RYear4: std::snprintf(b, sizeof b, "%04d", d.year); out += b; break;
        case Element::Year2:
        case Element::RYear2: out += twoDigits(d.year % 100); break;
        case Element::Month: out += twoDigits(d.month); break;
        case Element::MonthName: {
            std::string name = kMonths[d.month - 1];
            name.resize(9, ' ');  // Oracle pads month names to the longest one
            out += caseLike(e.text, name);
            break;
        }
        case Element::MonthAbbr: out += caseLike(e.text, std::string(kMonths[d.month - 1]).substr(0, 3)); break;
        case Element::Day: out += twoDigits(d.day); break;
        case Element::DayName: {
            std::string name = kDays[weekday(d)];
            name.resize(9, ' ');
            out += caseLike(e.text, name);
            break;
        }
        case Element::DayAbbr: out += caseLike(e.text, std::string(kDays[weekday(d)]).substr(0, 3)); break;
        case Element::Hour24: out += twoDigits(d.hour); break;
        case Element::Hour12: out += twoDigits(d.hour % 12 == 0 ? 12 : d.hour % 12); break;
        case Element::Minute: out += twoDigits(d.minute); break;
        case Element::Second: out += twoDigits(d.second); break;
        case Element::Meridian: out += caseLike(e.text, d.hour < 12 ? "AM" : "PM"); break;
        case Element::FillMode: break;
        }
    }
    return out;
}

DateTime parseDate(const std::string& text, const std::string& format) {
    DateTime d;
    bool pm = false, twelveHour = false;
    size_t i = 0;
    auto skipSeparators = [&] {
        while (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    };
    auto number = [&](size_t maxDigits) {
        skipSeparators();
        size_t start = i;
        while (i < text.size() && i - start < maxDigits && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == start) throw ora::error(1861, ora::kLiteralMismatch);
        return std::stoi(text.substr(start, i - start));
    };
    auto word = [&] {
        skipSeparators();
        size_t start = i;
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
        return upper(text.substr(start, i - start));
    };
    for (const auto& e : elements(format)) {
        switch (e.kind) {
        case Element::Literal:
        case Element::FillMode: break;
        case Element::Year4:
        case Element::RYear4: d.year = number(4); break;
        case Element::Year2: d.year = 2000 + number(2); break;
        case Element::RYear2: {
            const int y = number(2);
            d.year = y < 50 ? 2000 + y : 1900 + y;
            break;
        }
        case Element::Month: d.month = number(2); break;
        case Element::MonthName:
        case Element::MonthAbbr: {
            const std::string w = word();
            int found = 0;
            for (int m = 0; m < 12 && !found; ++m) {
                const std::string full = kMonths[m];
                if (w == full || (w.size() == 3 && full.compare(0, 3, w) == 0)) found = m + 1;
            }
            if (!found) throw ora::error(1843, "not a valid month");
            d.month = found;
            break;
        }
        case Element::Day: d.day = number(2); break;
        case Element::DayName:
        case Element::DayAbbr: word(); break;
        case Element::Hour24: d.hour = number(2); break;
        case Element::Hour12: d.hour = number(2); twelveHour = true; break;
        case Element::Minute: d.minute = number(2); break;
        case Element::Second: d.second = number(2); break;
        case Element::Meridian: pm = word().rfind('P', 0) == 0; break;
        }
    }
    skipSeparators();
    if (i < text.size()) throw ora::error(1830, "date format picture ends before converting entire input string");
    if (twelveHour) d.hour = (d.hour % 12) + (pm ? 12 : 0);
    if (d.month < 1 || d.month > 12) throw ora::error(1843, "not a valid month");
    if (d.day < 1 || d.day > daysIn(d.year, d.month))
        throw ora::error(1847, "day of month must be between 1 and last day of month");
    if (d.hour > 23) throw ora::error(1850, "hour must be between 0 and 23");
    if (d.minute > 59) throw ora::error(1851, "minutes must be between 0 and 59");
    if (d.second > 59) throw ora::error(1852, "seconds must be between 0 and 59");
    return d;
}

std::string numberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%.0f", value);
        return b;
    }
    char b[48];
    std::snprintf(b, sizeof b, "%.15g", value);
    return b;
}

std::string valueText(sqlite3_value* v) {
    const auto* p = sqlite3_value_text(v);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_value_bytes(v)) : std::string();
}

namespace {

const std::string& sessionFormat(sqlite3_context* ctx) {
    static const std::string fallback = kDefaultDateFormat;
    const auto* format = static_cast<const std::string*>(sqlite3_user_data(ctx));
    return format ? *format : fallback;
}

void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, storedDate(now())); }

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) != SQLITE_NULL ? argv[0] : argv[1]);
}

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) != SQLITE_NULL ? argv[1] : argv[2]);
}

bool sameValue(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_numeric_type(a), tb = sqlite3_value_numeric_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return ta == tb;  // DECODE treats two NULLs as equal
    if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT))
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    return valueText(a) == valueText(b);
}

void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (sameValue(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0) sqlite3_result_value(ctx, argv[argc - 1]);
    else sqlite3_result_null(ctx);
}

std::string numberFormat(double value, const std::string& format) {
    std::string f = upper(format);
    if (f.rfind("FM", 0) == 0) f = f.substr(2);
    const auto dot = f.find_first_of(".D");
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(f.size() - dot - 1);
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, value);
    return b;
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (type == SQLITE_TEXT) {
        if (auto date = parseStoredDate(valueText(v)))
            return resultText(ctx, formatDate(*date, argc > 1 ? valueText(argv[1]) : sessionFormat(ctx)));
        return resultText(ctx, valueText(v));
    }
    const double number = sqlite3_value_double(v);
    if (argc > 1) return resultText(ctx, numberFormat(number, valueText(argv[1])));
    resultText(ctx, type == SQLITE_INTEGER ? std::to_string(sqlite3_value_int64(v)) : numberText(number));
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string text = valueText(argv[0]);
    if (argc == 1)
        if (auto stored = parseStoredDate(text)) return resultText(ctx, storedDate(*stored));
    resultText(ctx, storedDate(parseDate(text, argc > 1 ? valueText(argv[1]) : sessionFormat(ctx))));
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (type == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    if (type == SQLITE_FLOAT) return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    const std::string text = valueText(argv[0]);
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (...) {
        used = 0;
    }
    while (used < text.size() && text[used] == ' ') ++used;
    if (used == 0 || used != text.size()) throw ora::error(1722, ora::kInvalidNumber);
    sqlite3_result_double(ctx, value);
}

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        if (auto date = parseStoredDate(valueText(argv[0]))) {
            date->hour = date->minute = date->second = 0;
            return resultText(ctx, storedDate(*date));
        }
    }
    const double value = sqlite3_value_double(argv[0]);
    const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double scale = std::pow(10.0, places);
    const double truncated = std::trunc(value * scale) / scale;
    if (places <= 0 && std::fabs(truncated) < 9.2e18) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(truncated));
    else sqlite3_result_double(ctx, truncated);
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_numeric_type(argv[1]) == SQLITE_INTEGER) {
        const auto a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        return sqlite3_result_int64(ctx, b == 0 ? a : a % b);
    }
    const double a = sqlite3_value_double(argv[0]), b = sqlite3_value_double(argv[1]);
    sqlite3_result_double(ctx, b == 0 ? a : std::fmod(a, b));
}

// The result is cut at the longest VARCHAR2, as Oracle's SQL does, so neither a huge width nor a
// long filler makes it grow beyond that.
void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string s = valueText(argv[0]);
    const double requested = sqlite3_value_double(argv[1]);
    const std::string filler = argc > 2 ? valueText(argv[2]) : " ";
    if (!(requested >= 1) || filler.empty()) return sqlite3_result_null(ctx);  // also NaN
    const auto width = static_cast<size_t>(std::min<double>(std::trunc(requested), kMaxVarchar2));
    if (s.size() >= width) return resultText(ctx, s.substr(0, width));
    std::string fill;
    fill.reserve(width - s.size());
    while (fill.size() < width - s.size()) fill.append(filler, 0, std::min(filler.size(), width - s.size() - fill.size()));
    resultText(ctx, left ? fill + s : s + fill);
}

void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }
void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void safely(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    callSafely(ctx, [&] { F(ctx, argc, argv); });
}

}  // namespace

void registerOracleFunctions(sqlite3* db, const std::string* dateFormat) {
    void* format = const_cast<std::string*>(dateFormat);
    constexpr int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Fn {
        const char* name;
        int argc;
        int flags;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    const Fn functions[] = {
        {"ORA_SYSDATE", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, safely<fnSysdate>},
        {"NVL", 2, pure, safely<fnNvl>},
        {"NVL2", 3, pure, safely<fnNvl2>},
        {"DECODE", -1, pure, safely<fnDecode>},
        {"TO_CHAR", 1, pure, safely<fnToChar>},
        {"TO_CHAR", 2, pure, safely<fnToChar>},
        {"TO_DATE", 1, pure, safely<fnToDate>},
        {"TO_DATE", 2, pure, safely<fnToDate>},
        {"TO_NUMBER", 1, pure, safely<fnToNumber>},
        {"TRUNC", 1, pure, safely<fnTrunc>},
        {"TRUNC", 2, pure, safely<fnTrunc>},
        {"MOD", 2, pure, safely<fnMod>},
        {"LPAD", 2, pure, safely<fnLpad>},
        {"LPAD", 3, pure, safely<fnLpad>},
        {"RPAD", 2, pure, safely<fnRpad>},
        {"RPAD", 3, pure, safely<fnRpad>},
    };
    for (const auto& f : functions) sqlite3_create_function_v2(db, f.name, f.argc, f.flags, format, f.call, nullptr, nullptr, nullptr);
}

}  // namespace localdb
