#include "ResultPrinter.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace localdb::console {
namespace {

std::vector<std::string> words(const std::string& statement, size_t count) {
    std::vector<std::string> out;
    std::string word;
    for (char c : statement + " ") {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
            if (out.size() == count) break;
        }
        if (c == '(' && out.size() < count) break;
    }
    return out;
}

std::string capitalized(std::string word) {
    for (size_t i = 1; i < word.size(); ++i) word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    return word;
}

size_t displayWidth(const std::string& s) {
    size_t width = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++width;
    return width;
}

}  // namespace

bool isQuery(const std::string& statement) {
    const auto w = words(statement, 1);
    return !w.empty() && (w[0] == "SELECT" || w[0] == "WITH");
}

void printRows(std::ostream& out, Cursor& cursor) {
    const int n = cursor.columnCount();
    std::vector<std::vector<std::string>> rows;
    while (cursor.next()) {
        std::vector<std::string> row;
        for (int c = 0; c < n; ++c) row.push_back(cursor.value(c).value_or(""));
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        out << "\nno rows selected\n\n";
        return;
    }
    std::vector<size_t> widths(n);
    for (int c = 0; c < n; ++c) widths[c] = displayWidth(cursor.columnName(c));
    for (const auto& row : rows)
        for (int c = 0; c < n; ++c) widths[c] = std::max(widths[c], std::min<size_t>(displayWidth(row[c]), 60));
    auto cell = [&](const std::string& text, int c) {
        out << text;
        const size_t w = displayWidth(text);
        if (c + 1 < n) out << std::string(widths[c] > w ? widths[c] - w : 0, ' ') << ' ';
    };
    out << "\n";
    for (int c = 0; c < n; ++c) cell(cursor.columnName(c), c);
    out << "\n";
    for (int c = 0; c < n; ++c) cell(std::string(widths[c], '-'), c);
    out << "\n";
    for (const auto& row : rows) {
        for (int c = 0; c < n; ++c) cell(row[c], c);
        out << "\n";
    }
    out << "\n" << rows.size() << (rows.size() == 1 ? " row selected.\n\n" : " rows selected.\n\n");
}

std::string feedback(const std::string& statement, long long rows) {
    const auto w = words(statement, 3);
    if (w.empty()) return {};
    const std::string& verb = w[0];
    auto rowsText = [&](const char* done) {
        std::ostringstream s;
        s << rows << (rows == 1 ? " row " : " rows ") << done << ".";
        return s.str();
    };
    if (verb == "INSERT") return rowsText("created");
    if (verb == "UPDATE") return rowsText("updated");
    if (verb == "DELETE") return rowsText("deleted");
    if (verb == "COMMIT") return "Commit complete.";
    if (verb == "ROLLBACK") return "Rollback complete.";
    if (verb == "GRANT") return "Grant succeeded.";
    if (verb == "REVOKE") return "Revoke succeeded.";
    if (verb == "BEGIN" || verb == "DECLARE") return "PL/SQL procedure successfully completed.";
    if (verb == "TRUNCATE") return "Table truncated.";
    std::string object = w.size() > 1 ? w[1] : "";
    size_t next = 2;
    while ((object == "OR" || object == "REPLACE" || object == "UNIQUE" || object == "FORCE") && next < w.size() + 1) {
        const auto more = words(statement, next + 1);
        object = more.size() > next ? more[next] : "";
        ++next;
    }
    const std::string done = verb == "CREATE" ? "created" : verb == "DROP" ? "dropped" : verb == "ALTER" ? "altered" : "";
    if (done.empty() || object.empty()) return "Statement processed.";
    return capitalized(object) + " " + done + ".";
}

}  // namespace localdb::console
