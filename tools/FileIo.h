#pragma once

// The reads, writes and copies of whole files that the export and the import share.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace tools {

inline constexpr std::size_t kCopyBlock = 16 << 20;  // bytes per call of a copy inside the kernel
inline constexpr std::size_t kReadBlock = 1 << 20;   // bytes per buffer of a read through this process

// Throws std::runtime_error with `what` and the cause errno names.
[[noreturn]] void ThrowSystemError(const std::string& what);

// Reads `size` bytes at `offset`, fewer only where the file ends; returns the bytes read.
std::size_t ReadAt(int fd, void* data, std::size_t size, off_t offset);

// Writes all `size` bytes at `offset`.
void WriteAt(int fd, const void* data, std::size_t size, off_t offset);

// Syncs the folder that holds `path`, so that a file created, renamed or removed there stays so.
void SyncFolderOf(const std::string& path);

// Copies up to `length` bytes at `offset` of one file to the same offset of another: inside the
// kernel (copy_file_range) where the two file systems allow it, through a buffer where they do not
// (a dump on another file system, a file system without the call). Returns the bytes copied, 0 at
// the end of the source; throws std::runtime_error with the cause.
std::size_t CopyRange(int from, int to, off_t offset, std::size_t length);

// Starts writing a range of a file out to disk without waiting for it, so that the fsync at the
// end of a long copy finds most of it written already. Only a hint: failures are ignored, the fsync
// still decides.
void StartWriteBack(int fd, off_t offset, off_t length);

}  // namespace tools
