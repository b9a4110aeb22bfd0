#pragma once

// Hides the password of a logon given on a command line, "user/password@host" or "user/password",
// by overwriting it in place with "*": /proc/<pid>/cmdline and ps then show "user/********@host".
// Plain C++ without Qt, so every program of the project can call it on its own argv, first thing in
// main, after it has copied the argument for its own use.
//
// Usage:
//   const std::string logon = argv[1];
//   WipeLogonPassword(argv[1]);
#include <cstring>

inline void WipeLogonPassword(char* argument) {
    char* slash = std::strchr(argument, '/');
    if (!slash) return;
    // A password may hold "@": the host is what follows the last one.
    char* end = std::strrchr(slash, '@');
    if (!end) end = slash + std::strlen(slash);
    std::memset(slash + 1, '*', static_cast<std::size_t>(end - slash - 1));
}
