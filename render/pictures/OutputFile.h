#pragma once
// A picture file written whole or not at all. Bytes go to a temporary file
// beside the target (QSaveFile) that commit() renames over it; destroyed
// without commit() the temporary is removed and the target is untouched.
// A target that exists and is not a regular file (a device, a FIFO) is
// written directly instead, since a rename would replace the node itself;
// so is standard output, named "-" or by a name of the system's for it. A FIFO that no process reads from is
// refused at once.
//
// Every failure message names the target and the system's reason:
// "cannot write 'out.png': No space left on device".

#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace quadralis {

// The path that means standard output: its bytes go to file descriptor 1 as
// they are written, with nothing to put in place.
inline constexpr const char *kStandardOutputPath = "-";

// Whether `path` is one of the names the system gives this process's standard
// output (/dev/stdout, /dev/fd/1, /proc/self/fd/1). Such a target is written
// into as "-" is: put in place by a rename, the file standard output goes to
// would be replaced, losing what it held before (`>> log`) and leaving the
// shell's descriptor on the old file.
bool NamesStandardOutput(const std::string &path);

// "cannot write TARGET: REASON": the wording of every failed write.
std::string CannotWrite(const std::string &target, const std::string &reason);

// Every byte of `bytes` to the descriptor `fd`, a write that takes part of
// them followed by another: 0, or the errno of the write that failed. Where
// a non-blocking pipe has no room it waits in poll(). Once `cancel` is set
// (looked at before each write and a few times a second while waiting) it
// stops with EINTR; without one, a signal that interrupts a write does. So a
// process whose reader stopped reading still stops when told to.
int WriteAll(int fd, std::string_view bytes, const std::atomic<bool> *cancel = nullptr);

// Writes `bytes` to a new file at `path` (replacing a file there): false with
// the system's reason ("No space left on device", "File too large") in
// `reason` when it cannot be made or written whole.
bool WriteNewFile(const std::string &path, std::string_view bytes, std::string &reason);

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
    // A flag that, once set, ends every write (see WriteAll): what a run
    // that can be stopped hands its file.
    void setCancel(const std::atomic<bool> *cancel);
    // Whether bytes already went into the target itself, which no rename puts
    // in place: standard output, a FIFO, a device. What went there cannot be
    // taken back when the writing stops.
    bool wroteIntoTarget() const;

private:
    class Device;
    QFileDevice *file() const;
    bool writeFailed() const;

    std::string path_;
    const std::atomic<bool> *cancel_ = nullptr;
    std::unique_ptr<QSaveFile> saveFile_;
    std::unique_ptr<QFile> direct_;
    std::unique_ptr<Device> device_;
};

}  // namespace quadralis
