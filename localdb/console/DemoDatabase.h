#pragma once

// The demo database DEMO (SYSTEM / manager) with the sample schemas SCOTT (tiger) and HR (hr).

#include <ostream>

namespace localdb::console {

inline constexpr const char* kDemoHost = "DEMO";
inline constexpr const char* kDemoSystemPassword = "manager";

// Builds DEMO when it is missing; returns false (after printing the error) when building fails.
bool buildDemoDatabase(std::ostream& out, std::ostream& err);

}  // namespace localdb::console
