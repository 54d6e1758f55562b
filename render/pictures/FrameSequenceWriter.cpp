#include "render/pictures/FrameSequenceWriter.h"

#include "render/pictures/OutputFile.h"
#include "render/pictures/PngChunks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quadralis {

namespace {

constexpr int kMinDigits = 4;
constexpr const char *kFolderPrefix = "frame";
constexpr const char *kFolderSuffix = ".png";

int digitsOf(int n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// 'PATH', as CannotWrite names a file.
std::string quotedPath(const std::string &path)
{
    std::string text(1, '\'');
    text += path;
    text += '\'';
    return text;
}

bool isFolderName(const std::string &path)
{
    return !path.empty() && (path.back() == '/' || QFileInfo(QString::fromStdString(path)).isDir());
}

}  // namespace

bool IsFrameSequenceTarget(const std::string &path)
{
    return path.find('%') != std::string::npos || isFolderName(path);
}

std::string FrameNames::name(int k) const
{
    char number[16];
    std::snprintf(number, sizeof number, "%0*d", digits, k);
    return prefix + number + suffix;
}

std::optional<int> FrameNames::number(const std::string &fileName) const
{
    const size_t length = prefix.size() + static_cast<size_t>(digits) + suffix.size();
    if (fileName.size() != length || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(length - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    int k = 0;
    for (size_t i = prefix.size(); i < prefix.size() + static_cast<size_t>(digits); ++i) {
        if (fileName[i] < '0' || fileName[i] > '9')
            return std::nullopt;
        k = k * 10 + (fileName[i] - '0');
    }
    return k;
}

std::optional<FrameNames> ParseFrameNames(const std::string &path, int frameCount, std::string &error)
{
    const int needed = digitsOf(std::max(frameCount - 1, 0));
    FrameNames names;
    if (path == kStandardOutputPath) {
        error = "frames are files of their own: give a folder or a name with %d, not standard output";
        return std::nullopt;
    }
    if (path.find('%') == std::string::npos) {
        names.folder = path;
        while (names.folder.size() > 1 && names.folder.back() == '/')
            names.folder.pop_back();
        names.prefix = kFolderPrefix;
        names.suffix = kFolderSuffix;
        names.digits = std::max(kMinDigits, needed);
        names.makeFolder = !QFileInfo(QString::fromStdString(names.folder)).isDir();
    } else {
        const size_t slash = path.rfind('/');
        const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        names.folder = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
        if (names.folder.find('%') != std::string::npos) {
            error = "the frame number (%d) belongs in the file name, not in the folder";
            return std::nullopt;
        }
        const size_t at = file.find('%');
        size_t end = at + 1;
        int width = 0;
        if (end < file.size() && file[end] == '0') {
            while (++end < file.size() && file[end] >= '0' && file[end] <= '9')
                width = width * 10 + (file[end] - '0');
            if (width < 1 || width > 9) {
                error = "expected %d or %0Nd with N 1..9 in '" + file + "'";
                return std::nullopt;
            }
        }
        if (end >= file.size() || file[end] != 'd' || file.find('%', end) != std::string::npos) {
            error = "expected one %d or %0Nd in '" + file + "'";
            return std::nullopt;
        }
        if (width > 0 && width < needed) {
            error = std::to_string(frameCount) + " frames need " + std::to_string(needed) + " digits, more than %0" +
                    std::to_string(width) + "d gives";
            return std::nullopt;
        }
        names.prefix = file.substr(0, at);
        names.suffix = file.substr(end + 1);
        names.digits = width > 0 ? width : std::max(kMinDigits, needed);
        if (!names.folder.empty() && !QFileInfo(QString::fromStdString(names.folder)).isDir()) {
            error = "no folder '" + names.folder + "'";
            return std::nullopt;
        }
    }
    return names;
}

namespace {

class FrameSequenceWriter final : public AnimationWriter {
public:
    FrameSequenceWriter(FrameNames names, const PictureSettings &settings)
        : AnimationWriter(settings), names_(std::move(names)), nextFrame_(settings.firstFrame)
    {
    }
    ~FrameSequenceWriter() override
    {
        if (finished_)
            return;
        if (temporary_)
            temporary_->remove();
        if (names_.makeFolder)
            QDir().rmdir(folder());
    }

    bool open(std::string &error)
    {
        if (names_.makeFolder && !QDir().mkdir(folder())) {
            names_.makeFolder = false;  // not ours to remove
            // Another run writing its part of the frames may have made it just now.
            if (!QFileInfo(folder()).isDir()) {
                error = CannotWrite(quotedPath(names_.folder), "cannot make the folder");
                return false;
            }
        }
        temporary_.emplace(QDir(folder()).filePath(".quadralis-frames-XXXXXX"));
        if (!temporary_->isValid()) {
            error = CannotWrite(quotedPath(folder().toStdString()), temporary_->errorString().toStdString());
            return false;
        }
        return true;
    }

    PreparedFrame prepare(const QImage &frame) const override
    {
        PreparedFrame prepared;
        prepared.compressed = EncodePng(frame);
        prepared.ok = !prepared.compressed.empty();
        return prepared;
    }

    // A prepared frame is its PNG file: at most about the 3 bytes a pixel of
    // its rows. Each thread that encodes keeps the filtered rows and room for
    // the stream, and has the stream once more while the file is made of it.
    WriterMemory memory() const override { return {0.75, 2.25, 0}; }

    bool writePrepared(PreparedFrame frame, std::string &error) override
    {
        const std::string path = temporary_->filePath(QString::fromStdString(names_.name(nextFrame_))).toStdString();
        std::string reason;
        if (!WriteNewFile(path, frame.compressed, reason)) {
            error = CannotWrite(quotedPath(target(nextFrame_)), reason);
            return false;
        }
        ++nextFrame_;
        return true;
    }

    bool finish(std::string &error) override
    {
        if (nextFrame_ != settings_.endFrame()) {
            error = CannotWrite(quotedPath(target(nextFrame_)),
                                "only " + std::to_string(nextFrame_ - settings_.firstFrame) + " of " +
                                    std::to_string(settings_.framesTaken()) + " frames were drawn");
            return false;
        }
        std::vector<std::string> fresh;
        for (int k = settings_.firstFrame; k < nextFrame_; ++k)
            fresh.push_back(names_.name(k));
        if (!putInPlace(fresh, settings_.wholeRun() ? staleFrames() : std::vector<std::string>(), error))
            return false;
        finished_ = true;
        temporary_->remove();
        return true;
    }

private:
    // Where frame k goes.
    std::string target(int k) const { return (std::filesystem::path(folder().toStdString()) / names_.name(k)).string(); }

    // The files of the folder that a longer run of the same names left: a
    // number of the same digits at or past the frame count.
    std::vector<std::string> staleFrames() const
    {
        std::vector<std::string> stale;
        const QStringList entries = QDir(folder()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        for (const QString &entry : entries) {
            const std::string name = entry.toStdString();
            const std::optional<int> k = names_.number(name);
            if (k && *k >= settings_.frameCount)
                stale.push_back(name);
        }
        return stale;
    }

    // Puts the frames `fresh` (written into the temporary folder) in place as
    // one set, and takes `stale` away: what stands at their names is first
    // moved aside into a hidden folder beside them, then the new frames are
    // moved in, and what was aside is removed. Every step is a rename in one
    // file system. When a step fails, the steps before it are undone, so the
    // folder is as it was. A name taken by a folder (or anything but a file)
    // is refused before anything moves.
    bool putInPlace(const std::vector<std::string> &fresh, const std::vector<std::string> &stale, std::string &error)
    {
        namespace fs = std::filesystem;
        const fs::path here = folder().toStdString();
        const fs::path made = temporary_->path().toStdString();
        for (const std::string &name : fresh) {
            std::error_code ec;
            const fs::file_status status = fs::symlink_status(here / name, ec);
            if (fs::is_directory(status)) {
                error = CannotWrite(quotedPath((here / name).string()), std::strerror(EISDIR));
                return false;
            }
            if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
                error = CannotWrite(quotedPath((here / name).string()), "it is not a file");
                return false;
            }
        }
        QTemporaryDir aside(QDir(folder()).filePath(".quadralis-old-frames-XXXXXX"));
        if (!aside.isValid()) {
            error = CannotWrite(quotedPath(here.string()), aside.errorString().toStdString());
            return false;
        }
        const fs::path old = aside.path().toStdString();
        std::vector<std::string> moved;   // now in `old`
        std::vector<std::string> placed;  // now in `here`
        auto undo = [&] {
            bool restored = true;
            std::error_code ec;
            for (const std::string &name : placed) {
                fs::rename(here / name, made / name, ec);
                restored = restored && !ec;
            }
            for (const std::string &name : moved) {
                fs::rename(old / name, here / name, ec);
                restored = restored && !ec;
            }
            if (!restored) {  // what could not go back stays where it is now
                aside.setAutoRemove(false);
                error += "; the frames from before are in " + quotedPath(old.string());
            }
            return false;
        };
        std::vector<std::string> leaving = fresh;
        leaving.insert(leaving.end(), stale.begin(), stale.end());
        for (const std::string &name : leaving) {
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(here / name, ec)))
                continue;
            fs::rename(here / name, old / name, ec);
            if (ec) {
                error = CannotWrite(quotedPath((here / name).string()), ec.message());
                return undo();
            }
            moved.push_back(name);
        }
        for (const std::string &name : fresh) {
            std::error_code ec;
            fs::rename(made / name, here / name, ec);
            if (ec) {
                error = CannotWrite(quotedPath((here / name).string()), ec.message());
                return undo();
            }
            placed.push_back(name);
        }
        return true;  // `aside` takes the old frames with it
    }
    QString folder() const { return names_.folder.empty() ? QStringLiteral(".") : QString::fromStdString(names_.folder); }

    FrameNames names_;
    std::optional<QTemporaryDir> temporary_;
    int nextFrame_ = 0;  // the number of the frame to be written next
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<AnimationWriter> OpenFrameSequenceWriter(const std::string &path, const PictureSettings &settings,
                                                         std::string &error)
{
    std::optional<FrameNames> names = ParseFrameNames(path, settings.frameCount, error);
    if (!names)
        return nullptr;
    auto writer = std::make_unique<FrameSequenceWriter>(std::move(*names), settings);
    if (!writer->open(error))
        return nullptr;
    return writer;
}

}  // namespace quadralis
