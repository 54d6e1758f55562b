#pragma once
// Reading a file that the user names, whatever sits at the path: only a
// regular file is read (a FIFO, device or folder never is, so nothing can
// block or drain a device), and its bytes arrive in one buffer of exactly its
// size, allocated once and never copied.

#include <cstdint>
#include <string>

namespace quadralis {

struct RegularFileRead {
    enum class Status {
        Ok,
        Missing,      // nothing at the path, or not a regular file
        TooLarge,     // `size` is above the limit; nothing was read
        Unreadable,   // `error` holds the errno
        OutOfMemory,  // no buffer of `size` bytes could be had
        Changed,      // the file grew or shrank while it was read
    };
    Status status = Status::Missing;
    int error = 0;          // errno, for Unreadable
    std::int64_t size = 0;  // the size the file had when it was opened
    std::string bytes;      // the whole file, for Ok
};

// Reads the regular file at `path` (a symbolic link to one counts). It is
// opened without blocking and checked again once open, refused unread when
// larger than `maxBytes`, and read in `size` bytes plus one small probe read
// that must find the end. Never throws.
RegularFileRead ReadRegularFile(const std::string &path, std::int64_t maxBytes);

// Reads what the open descriptor `fd` gives until its end (standard input
// when a user asks for it by name): TooLarge, with `size` the bytes had so
// far, as soon as more than `maxBytes` arrive. Never throws.
RegularFileRead ReadStream(int fd, std::int64_t maxBytes);

}  // namespace quadralis
