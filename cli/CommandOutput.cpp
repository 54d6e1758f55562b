#include "cli/CommandOutput.h"

#include "render/pictures/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace quadralis {

namespace {

// Every byte to `fd`; 0 or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {  // a non-blocking pipe left to us
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        return n < 0 ? errno : EIO;
    }
    return 0;
}

}  // namespace

std::string MessagePrefix(std::string_view command)
{
    return "quadralis-cli" + std::string(command.empty() ? "" : " ") + std::string(command) + ": ";
}

bool Report(std::ostream &err, std::string_view command, std::string_view text)
{
    err << MessagePrefix(command) << text << '\n';
    err.flush();
    return false;
}

bool WriteStandardOutput(std::ostream &out, std::string_view bytes, std::string_view command, std::ostream &err)
{
    const auto fail = [&](int code) {
        return Report(err, command, CannotWrite("standard output", code != 0 ? std::strerror(code) : "write failed"));
    };
    errno = 0;
    if (&out == &std::cout) {
        if (!out.flush())  // what was streamed before goes first
            return fail(errno);
        const int code = writeAll(STDOUT_FILENO, bytes);
        return code == 0 || fail(code);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return out.good() || fail(errno);
}

bool WriteOutputFile(const std::string &path, std::string_view bytes, std::string_view command, std::ostream &err)
{
    OutputFile file;
    std::string error;
    if (!file.open(path, error))
        return Report(err, command, error);
    file.device().write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.commit(error) || Report(err, command, error);
}

bool WriteCommandOutput(const std::string &path, std::ostream &out, std::string_view bytes, std::string_view command,
                        std::ostream &err)
{
    return path.empty() || path == kStandardOutputPath ? WriteStandardOutput(out, bytes, command, err)
                                       : WriteOutputFile(path, bytes, command, err);
}

}  // namespace quadralis
