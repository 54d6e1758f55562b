#pragma once
// The one way every quadralis-cli command hands over what it writes. Output
// that does not reach its target whole (a full disk, /dev/full, a file size
// limit) ends the command with exit 1 and the message
// "quadralis-cli COMMAND: cannot write TARGET: REASON", naming the target and
// the system's reason, never with exit 0 and a short or empty result.

#include <iosfwd>
#include <string>
#include <string_view>

namespace quadralis {

// "quadralis-cli COMMAND: ", the start of every message a command writes
// ("quadralis-cli: " before a command is known).
std::string MessagePrefix(std::string_view command);

// Writes MessagePrefix(command), `text` and a line break on `err` and flushes
// it; returns false, for the command's failure path.
bool Report(std::ostream &err, std::string_view command, std::string_view text);

// Writes `bytes` to `out` and flushes it; `out` is normally std::cout, whose
// bytes then go straight to file descriptor 1 so the reason is the system's
// own. False, with the message on `err` (TARGET "standard output"), when any
// byte was not accepted.
bool WriteStandardOutput(std::ostream &out, std::string_view bytes, std::string_view command, std::ostream &err);

// Writes `bytes` to the file at `path` through OutputFile: a temporary file
// beside it that replaces it only once every byte is on disk, so a failed
// write leaves no partial file and an existing one as it was; a FIFO or
// device is written into, never replaced. False, with the message on `err`
// (TARGET the quoted path), on any failure.
bool WriteOutputFile(const std::string &path, std::string_view bytes, std::string_view command, std::ostream &err);

// The -o OUT of a command that writes text: standard output (`out`) when OUT
// is empty or "-", else the file.
bool WriteCommandOutput(const std::string &path, std::ostream &out, std::string_view bytes, std::string_view command,
                        std::ostream &err);

}  // namespace quadralis
