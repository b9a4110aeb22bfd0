#include "UtilityInterrupt.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// The self-pipe: the handler only writes a byte and notes the signal; the event loop does the rest.
int gPipe[2] = {-1, -1};
volatile sig_atomic_t gSignal = 0;

void OnSignalCaught(int signal) {
    gSignal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
}

struct PreviousHandlers {
    struct sigaction interrupt;
    struct sigaction terminate;
    bool interruptCaught = false;
    bool terminateCaught = false;
} gPrevious;

// Catches the signal unless it was ignored when the program started (a job started in the
// background keeps ignoring Ctrl+C).
bool Catch(int signal, struct sigaction& previous) {
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return false;
    struct sigaction action {};
    action.sa_handler = OnSignalCaught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(signal, &action, nullptr) == 0;
}

// Parent of every process, from /proc/<pid>/stat (the field after the command name in parentheses).
std::map<pid_t, pid_t> ParentsOfAllProcesses() {
    std::map<pid_t, pid_t> parents;
    DIR* proc = opendir("/proc");
    if (!proc) return parents;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE* stat = std::fopen(path, "r");
        if (!stat) continue;
        char text[512];
        const size_t length = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        text[length] = '\0';
        // "pid (comm) state ppid ...": the command name may hold blanks and ")", so take the last ")".
        const char* close = nullptr;
        for (const char* p = text; *p; ++p)
            if (*p == ')') close = p;
        char state = 0;
        long parent = 0;
        if (close && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2)
            parents[static_cast<pid_t>(pid)] = static_cast<pid_t>(parent);
    }
    closedir(proc);
    return parents;
}

}  // namespace

int SignalDescendants(int signal) {
    const std::map<pid_t, pid_t> parents = ParentsOfAllProcesses();
    std::vector<pid_t> family{getpid()};
    int signalled = 0;
    // Breadth first: children, then theirs (a utility started through a shell script).
    for (size_t i = 0; i < family.size(); ++i)
        for (const auto& [pid, parent] : parents)
            if (parent == family[i]) {
                family.push_back(pid);
                if (kill(pid, signal) == 0) ++signalled;
            }
    return signalled;
}

UtilityInterrupt::UtilityInterrupt() {
    if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    gSignal = 0;
    gPrevious.interruptCaught = Catch(SIGINT, gPrevious.interrupt);
    gPrevious.terminateCaught = Catch(SIGTERM, gPrevious.terminate);
    notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UtilityInterrupt::OnSignal);
    // A utility may be starting while the first signal goes out: keep stopping until Resume.
    repeat_.setInterval(20);
    connect(&repeat_, &QTimer::timeout, this, [] { SignalDescendants(SIGTERM); });
}

UtilityInterrupt::~UtilityInterrupt() {
    if (gPrevious.interruptCaught) sigaction(SIGINT, &gPrevious.interrupt, nullptr);
    if (gPrevious.terminateCaught) sigaction(SIGTERM, &gPrevious.terminate, nullptr);
    delete notifier_;
    for (int& fd : gPipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool UtilityInterrupt::Requested() const { return gSignal != 0; }

int UtilityInterrupt::ExitStatus() const { return 128 + int(gSignal); }

void UtilityInterrupt::Drain() {
    char bytes[64];
    while (read(gPipe[0], bytes, sizeof bytes) > 0) {
    }
}

void UtilityInterrupt::OnSignal() {
    Drain();
    SignalDescendants(SIGTERM);
    repeat_.start();
}

void UtilityInterrupt::Resume() {
    // A signal caught before this call belongs to the run being given up, not to what follows.
    Drain();
    repeat_.stop();
}
