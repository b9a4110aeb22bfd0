#pragma once

#include <cstddef>
#include <sys/types.h>

namespace tools {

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
