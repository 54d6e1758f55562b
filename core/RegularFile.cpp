#include "core/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace quadralis {

namespace {

using Status = RegularFileRead::Status;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

RegularFileRead failed(Status status, int error = 0, std::int64_t size = 0)
{
    RegularFileRead result;
    result.status = status;
    result.error = error;
    result.size = size;
    return result;
}

// read(2) until `size` bytes are in or the file ends; the count read, or -1
// with errno set.
ssize_t readFully(int fd, char *data, size_t size)
{
    size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd, data + filled, size - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(filled);
}

}  // namespace

RegularFileRead ReadRegularFile(const std::string &path, std::int64_t maxBytes)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        const int err = errno;
        return path.empty() || err == ENOENT || err == ENOTDIR ? failed(Status::Missing)
                                                                : failed(Status::Unreadable, err);
    }
    if (!S_ISREG(info.st_mode))  // checked before open(): opening some devices acts on them
        return failed(Status::Missing);
    // O_NONBLOCK: should the path turn into a FIFO after the check, opening it
    // must not hang; fstat below tells what was really opened.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return failed(Status::Unreadable, errno);
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return failed(Status::Missing);
    const std::int64_t size = info.st_size;
    if (size > maxBytes)
        return failed(Status::TooLarge, 0, size);

    RegularFileRead result;
    result.size = size;
    try {
        result.bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        return failed(Status::OutOfMemory, 0, size);
    }
    const ssize_t got = readFully(fd.get(), result.bytes.data(), result.bytes.size());
    char probe[64];
    const ssize_t more = got == size ? readFully(fd.get(), probe, sizeof probe) : 0;
    if (got < 0 || more < 0)
        return failed(Status::Unreadable, errno, size);
    if (got != size || more != 0)
        return failed(Status::Changed, 0, size);
    result.status = Status::Ok;
    return result;
}

RegularFileRead ReadStream(int fd, std::int64_t maxBytes)
{
    RegularFileRead result;
    constexpr size_t kChunk = size_t{1} << 16;
    try {
        for (;;) {
            const size_t filled = result.bytes.size();
            // One byte past the bound tells a stream of exactly maxBytes from a longer one.
            const size_t room = static_cast<size_t>(std::min<std::int64_t>(kChunk, maxBytes + 1 - filled));
            if (result.bytes.capacity() < filled + room)  // doubling, but never past the bound
                result.bytes.reserve(static_cast<size_t>(std::min<std::int64_t>(
                    std::max(2 * result.bytes.capacity(), filled + room), maxBytes + 1)));
            result.bytes.resize(filled + room);
            const ssize_t n = readFully(fd, result.bytes.data() + filled, room);
            if (n < 0)
                return failed(Status::Unreadable, errno, static_cast<std::int64_t>(filled));
            result.bytes.resize(filled + static_cast<size_t>(n));
            if (static_cast<std::int64_t>(result.bytes.size()) > maxBytes)
                return failed(Status::TooLarge, 0, static_cast<std::int64_t>(result.bytes.size()));
            if (static_cast<size_t>(n) < room)
                break;
        }
    } catch (const std::bad_alloc &) {
        return failed(Status::OutOfMemory, 0, static_cast<std::int64_t>(result.bytes.size()));
    }
    result.size = static_cast<std::int64_t>(result.bytes.size());
    result.status = Status::Ok;
    return result;
}

}  // namespace quadralis
