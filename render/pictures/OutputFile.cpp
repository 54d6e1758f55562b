#include "render/pictures/OutputFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace quadralis {

// The file opened unbuffered, behind a device that writes each block to the
// file's descriptor at once: a buffered QSaveFile (Qt 6.4) drops the error of
// a write that fails while committing and renames the short file into place,
// a short write sets no error string, and Qt repeats a write that a signal
// interrupts, so a FIFO whose reader stopped reading would hold the process
// for good; here the errno of the write(2) that failed is kept, and a signal
// ends the writing. The first failure sticks, as a stream's error flag does:
// later writes are dropped but accepted, so an encoder finishes quietly
// (libpng would print its own "Write Error", and some encoders ignore write
// results altogether) and commit() refuses the file with the kept reason.
class OutputFile::Device : public QIODevice {
public:
    explicit Device(QFileDevice &file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int failedErrno() const { return failedErrno_; }
    bool failed() const { return failed_; }
    bool sentAny() const { return sent_; }
    void setCancel(const std::atomic<bool> *cancel) { cancel_ = cancel; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed_)
            return size;
        const int code = WriteAll(file_.handle(), std::string_view(data, static_cast<size_t>(size)), cancel_);
        sent_ = sent_ || size > 0;
        if (code != 0) {
            failedErrno_ = code;
            failed_ = true;
        }
        return size;
    }

private:
    QFileDevice &file_;
    const std::atomic<bool> *cancel_ = nullptr;
    bool failed_ = false;
    bool sent_ = false;
    int failedErrno_ = 0;
};

int WriteAll(int fd, std::string_view bytes, const std::atomic<bool> *cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    while (!bytes.empty()) {
        if (cancelled())
            return EINTR;
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {  // a non-blocking pipe or FIFO
            // Waits for room, a few times a second looking at `cancel`.
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, cancel ? 100 : -1) < 0 && errno != EINTR)
                return errno;
            continue;
        }
        if (n < 0 && errno == EINTR && !cancel)
            return EINTR;  // a signal ends the writing
        if (n < 0 && errno == EINTR)
            continue;  // `cancel` decides
        return n < 0 ? errno : EIO;
    }
    return 0;
}

bool WriteNewFile(const std::string &path, std::string_view bytes, std::string &reason)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    int code = WriteAll(fd, bytes);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0)
        reason = std::strerror(code);
    return code == 0;
}

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() = default;

std::string CannotWrite(const std::string &target, const std::string &reason)
{
    return "cannot write " + target + ": " + reason;
}

std::string OutputFile::failure(const QString &reason) const
{
    return CannotWrite(path_ == kStandardOutputPath ? std::string("standard output") : "'" + path_ + "'",
                       reason.toStdString());
}

bool NamesStandardOutput(const std::string &path)
{
    return path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

bool OutputFile::open(const std::string &path, std::string &error)
{
    path_ = path;
    if (path == kStandardOutputPath || NamesStandardOutput(path)) {
        direct_ = std::make_unique<QFile>();
        if (!direct_->open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
            error = failure(direct_->errorString());
            return false;
        }
        device_ = std::make_unique<Device>(*direct_);
        device_->setCancel(cancel_);
        return true;
    }
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (info.isDir()) {
        error = failure(QString::fromLocal8Bit(std::strerror(EISDIR)));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        // Opened without blocking, so that a FIFO no one reads is refused at
        // once instead of holding the process in open(); and written so, a
        // write that finds no room waiting in poll() (see WriteAll).
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = failure(errno == ENXIO ? QStringLiteral("no process reads from it")
                                           : QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        direct_ = std::make_unique<QFile>();
        if (!direct_->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            error = failure(direct_->errorString());
            return false;
        }
        device_ = std::make_unique<Device>(*direct_);
        device_->setCancel(cancel_);
        return true;
    }
    saveFile_ = std::make_unique<QSaveFile>(name);
    if (!saveFile_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = failure(saveFile_->errorString());
        return false;
    }
    device_ = std::make_unique<Device>(*saveFile_);
    device_->setCancel(cancel_);
    return true;
}

QFileDevice *OutputFile::file() const
{
    if (direct_)
        return direct_.get();
    return saveFile_.get();
}

QIODevice &OutputFile::device()
{
    return *device_;
}

void OutputFile::setCancel(const std::atomic<bool> *cancel)
{
    cancel_ = cancel;
    if (device_)
        device_->setCancel(cancel);
}

bool OutputFile::wroteIntoTarget() const
{
    return direct_ && device_ && device_->sentAny();
}

bool OutputFile::writeFailed() const
{
    return device_ && device_->failed();
}

std::string OutputFile::writeFailure(const QString &fallback) const
{
    if (device_ && device_->failedErrno() != 0)
        return failure(QString::fromLocal8Bit(std::strerror(device_->failedErrno())));
    const QFileDevice *f = file();
    return failure(f && f->error() != QFileDevice::NoError ? f->errorString() : fallback);
}

bool OutputFile::commit(std::string &error)
{
    if (writeFailed()) {  // never put a short file in place
        error = writeFailure(QStringLiteral("a write failed"));
        if (saveFile_)
            saveFile_->cancelWriting();
        return false;
    }
    if (direct_) {
        const bool flushed = direct_->flush();
        const bool ok = flushed && direct_->error() == QFileDevice::NoError;
        if (!ok)
            error = failure(direct_->errorString());
        direct_->close();
        return ok;
    }
    if (!saveFile_ || !saveFile_->commit()) {
        error = failure(saveFile_ ? saveFile_->errorString() : QStringLiteral("not open"));
        return false;
    }
    return true;
}

}  // namespace quadralis
