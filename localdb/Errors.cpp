#include "Errors.h"

#include <cstdio>

namespace localdb::ora {

std::string format(int code, const std::string& text) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + text;
}

OraError error(int code, const std::string& text) { return OraError(code, format(code, text)); }

OraError error(int code, const std::string& pattern, const std::string& arg1, const std::string& arg2) {
    std::string text = pattern;
    for (const std::string* arg : {&arg1, &arg2}) {
        const auto at = text.find("%s");
        if (at == std::string::npos) break;
        text.replace(at, 2, *arg);
    }
    return error(code, text);
}

}  // namespace localdb::ora
