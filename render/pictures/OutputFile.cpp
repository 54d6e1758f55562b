#include "render/pictures/OutputFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quadralis {

// The file opened unbuffered, behind a device that passes each write through
// at once: a buffered QSaveFile (Qt 6.4) drops the error of a write that fails
// while committing and renames the short file into place, and a short write
// sets no error string, so the errno of the write(2) that failed is kept here.
// The first failure sticks, as a stream's error flag does: later writes are
// dropped but accepted, so an encoder finishes quietly (libpng would print its
// own "Write Error", and some encoders ignore write results altogether) and
// commit() refuses the file with the kept reason.
class OutputFile::Device : public QIODevice {
public:
    explicit Device(QFileDevice &file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int failedErrno() const { return failedErrno_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed_)
            return size;
        errno = 0;
        if (file_.write(data, size) != size) {
            failedErrno_ = errno;
            failed_ = true;
        }
        return size;
    }

private:
    QFileDevice &file_;
    bool failed_ = false;
    int failedErrno_ = 0;
};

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

bool OutputFile::open(const std::string &path, std::string &error)
{
    path_ = path;
    if (path == kStandardOutputPath) {
        direct_ = std::make_unique<QFile>();
        if (!direct_->open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
            error = failure(direct_->errorString());
            return false;
        }
        device_ = std::make_unique<Device>(*direct_);
        return true;
    }
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (info.isDir()) {
        error = failure(QString::fromLocal8Bit(std::strerror(EISDIR)));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        direct_ = std::make_unique<QFile>(name);
        if (!direct_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            error = failure(direct_->errorString());
            return false;
        }
        device_ = std::make_unique<Device>(*direct_);
        return true;
    }
    saveFile_ = std::make_unique<QSaveFile>(name);
    if (!saveFile_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = failure(saveFile_->errorString());
        return false;
    }
    device_ = std::make_unique<Device>(*saveFile_);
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
