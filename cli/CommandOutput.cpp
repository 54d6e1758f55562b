/*
 * Hands a command's result to standard output or a file and turns a failure into one prefixed
 * message. Report returns false in every case, so a writer can end in "succeeded || Report(...)"
 * and give the right result in one expression.
 */
#include "cli/CommandOutput.h"

#include "render/pictures/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace quadralis {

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
    // Cleared so that a code left by some earlier call is not given as the reason; if it is still
    // 0 at a failure, the message says "write failed".
    errno = 0;
    // Compares addresses, not contents: another stream, such as a string stream, must get its
    // bytes through its own buffer, not on descriptor 1.
    if (&out == &std::cout) {
        if (!out.flush())  // what was streamed before goes first
            return fail(errno);
        const int code = WriteAll(STDOUT_FILENO, bytes);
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
