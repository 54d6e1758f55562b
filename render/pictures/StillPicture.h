#pragma once
// What the still writers share: one output file, one surface of one canvas
// type (both of the renderer's surfaces: a frame is drawn on one alone),
// exactly one frame, and the file put in place by finish().

#include "render/pictures/OutputFile.h"
#include "render/pictures/PictureWriter.h"

#include <QString>

namespace quadralis {

template <class Surface>
class StillPicture : public PictureWriter {
public:
    explicit StillPicture(const PictureSettings &settings) : surface_(settings.width, settings.height) {}

    // Opens the file of a new writer of type Picture; nullptr and `error` set
    // when the target cannot be written.
    template <class Picture>
    static std::unique_ptr<PictureWriter> open(const std::string &path, const PictureSettings &settings,
                                               std::string &error)
    {
        auto picture = std::make_unique<Picture>(settings);
        if (!picture->file_.open(path, error))
            return nullptr;
        return picture;
    }

    Canvas &surface(int) override { return surface_; }

    bool writeFrame(int, std::string &error) override
    {
        if (written_) {
            error = file_.failure(QStringLiteral("a still picture holds one frame"));
            return false;
        }
        written_ = true;
        return write(surface_, error);
    }

    bool finish(std::string &error) override
    {
        if (!written_) {
            error = file_.failure(QStringLiteral("no frame was drawn"));
            return false;
        }
        return file_.commit(error);
    }

protected:
    // Writes the frame on `front` into file_. False and `error` set on failure.
    virtual bool write(const Surface &front, std::string &error) = 0;

    OutputFile file_;

private:
    Surface surface_;
    bool written_ = false;
};

}  // namespace quadralis
