#pragma once
// A picture file written whole or not at all. Bytes go to a temporary file
// beside the target (QSaveFile) that commit() renames over it; destroyed
// without commit() the temporary is removed and the target is untouched.
// A target that exists and is not a regular file (a device, a FIFO) is
// written directly instead, since a rename would replace the node itself;
// so is standard output, named "-".
//
// Every failure message names the target and the system's reason:
// "cannot write 'out.png': No space left on device".

#include <QFile>
#include <QSaveFile>

#include <memory>
#include <string>

namespace quadralis {

// The path that means standard output: its bytes go to file descriptor 1 as
// they are written, with nothing to put in place.
inline constexpr const char *kStandardOutputPath = "-";

// "cannot write TARGET: REASON": the wording of every failed write.
std::string CannotWrite(const std::string &target, const std::string &reason);

class OutputFile {
public:
    OutputFile();
    ~OutputFile();

    // Opens the target for writing. False and `error` set on failure.
    bool open(const std::string &path, std::string &error);
    // Where the bytes go; valid after a successful open(). Writes always
    // report success: the first one the file takes short or refuses is kept,
    // with the system's reason, for commit() to refuse the file.
    QIODevice &device();
    // Flushes and puts the file in place. False and `error` set when any
    // write failed or the file could not be completed.
    bool commit(std::string &error);
    // The failure message for `reason`.
    std::string failure(const QString &reason) const;
    // The failure message of a failed write: the system's reason when the
    // file recorded one, else `fallback` (an encoder's own message).
    std::string writeFailure(const QString &fallback) const;
    const std::string &path() const { return path_; }

private:
    class Device;
    QFileDevice *file() const;
    bool writeFailed() const;

    std::string path_;
    std::unique_ptr<QSaveFile> saveFile_;
    std::unique_ptr<QFile> direct_;
    std::unique_ptr<Device> device_;
};

}  // namespace quadralis
