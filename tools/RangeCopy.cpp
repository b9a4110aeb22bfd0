#include "RangeCopy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace tools {

namespace {

[[noreturn]] void Fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

// The kernel answers these when it cannot copy between the two files itself.
bool KernelCannotCopy(int error) {
    return error == EXDEV || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

std::size_t CopyThroughBuffer(int from, int to, off_t offset, std::size_t length) {
    std::vector<char> block(std::min<std::size_t>(length, 1 << 20));
    ssize_t got;
    do {
        got = ::pread(from, block.data(), block.size(), offset);
    } while (got < 0 && errno == EINTR);
    if (got < 0) Fail("cannot read");
    for (ssize_t done = 0; done < got;) {
        const ssize_t written = ::pwrite(to, block.data() + done, static_cast<std::size_t>(got - done), offset + done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) Fail("cannot write");
        done += written;
    }
    return static_cast<std::size_t>(got);
}

}  // namespace

std::size_t CopyRange(int from, int to, off_t offset, std::size_t length) {
    for (;;) {
        off_t in = offset, out = offset;
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, length, 0);
        if (copied >= 0) return static_cast<std::size_t>(copied);
        if (errno == EINTR) continue;
        if (KernelCannotCopy(errno)) return CopyThroughBuffer(from, to, offset, length);
        Fail("cannot copy");
    }
}

void StartWriteBack(int fd, off_t offset, off_t length) {
    ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

}  // namespace tools
