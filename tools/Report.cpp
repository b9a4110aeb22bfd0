#include "Report.h"

#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace tools {

Report::~Report() {
    if (log_) std::fclose(log_);
}

bool Report::openLog(const std::string& path) {
    // A new log is readable by its owner only: it names users and files of the database.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    log_ = ::fdopen(fd, "w");
    if (!log_) ::close(fd);
    return log_ != nullptr;
}

void Report::line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (log_) {
        std::fputs(text.c_str(), log_);
        std::fputc('\n', log_);
        std::fflush(log_);
    }
}

void Report::screenOnly(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string TableLine(const std::string& lead, const std::string& name, long long rows,
                      const std::string& tail) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s%31s%11lld%s", lead.c_str(), name.c_str(), rows, tail.c_str());
    return buffer;
}

std::string LocalTimeNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

std::string BannerTime() { return LocalTimeNow("%a %b %e %H:%M:%S %Y"); }

}  // namespace tools
