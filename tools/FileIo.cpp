#include "FileIo.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace tools {

namespace {

// The kernel answers these when it cannot copy between the two files itself.
bool KernelCannotCopy(int error) {
    return error == EXDEV || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

std::size_t CopyThroughBuffer(int from, int to, off_t offset, std::size_t length) {
    std::vector<char> block(std::min(length, kReadBlock));
    const std::size_t got = ReadAt(from, block.data(), block.size(), offset);
    WriteAt(to, block.data(), got, offset);
    return got;
}

}  // namespace

void ThrowSystemError(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

std::size_t ReadAt(int fd, void* data, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, static_cast<char*>(data) + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowSystemError("cannot read");
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void WriteAt(int fd, const void* data, std::size_t size, off_t offset) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, p, size, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) ThrowSystemError("cannot write");
        p += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
}

void SyncFolderOf(const std::string& path) {
    const auto folder = std::filesystem::path(path).parent_path();
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0 || ::fsync(dir.fd) != 0) ThrowSystemError("cannot sync " + folder.string());
}

std::size_t CopyRange(int from, int to, off_t offset, std::size_t length) {
    for (;;) {
        off_t in = offset, out = offset;
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, length, 0);
        if (copied >= 0) return static_cast<std::size_t>(copied);
        if (errno == EINTR) continue;
        if (KernelCannotCopy(errno)) return CopyThroughBuffer(from, to, offset, length);
        ThrowSystemError("cannot copy");
    }
}

void StartWriteBack(int fd, off_t offset, off_t length) {
    ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

}  // namespace tools
