#pragma once

#include <unistd.h>

namespace tools {

// An open file descriptor, closed when it goes. Mind that closing any descriptor of a file drops
// every POSIX lock this process holds on that file, SQLite's included.
struct FileDescriptor {
    int fd = -1;
    FileDescriptor() = default;
    explicit FileDescriptor(int f) : fd(f) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

}  // namespace tools
