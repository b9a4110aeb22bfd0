#pragma once

#include <cstdio>
#include <string>

namespace tools {

// The utility's messages: every line goes to standard output at once (a program waiting on the
// pipe shows it as it comes) and, once a log file is open, to the log file as well.
class Report {
public:
    Report() = default;
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    bool openLog(const std::string& path);  // false when it cannot be written
    void line(const std::string& text = {});
    void screenOnly(const std::string& text);  // the banner: not in the log
    void warning(const std::string& text) { line(text); warnings_ = true; }
    bool hadWarnings() const { return warnings_; }

private:
    std::FILE* log_ = nullptr;
    bool warnings_ = false;
};

// ". . exporting table" + name right-aligned in 31 columns + count in 11 + " rows exported"
std::string TableLine(const std::string& lead, const std::string& name, long long rows,
                      const std::string& tail);

// The local time now, as strftime writes it with the format (up to 63 characters).
std::string LocalTimeNow(const char* format);

// "Tue Jan 2 15:04:05 2024", the local time as Oracle's banners show it.
std::string BannerTime();

}  // namespace tools
