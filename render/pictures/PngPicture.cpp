// PNG: the frame in front, taken pixel for pixel from the raster canvas.

#include "render/RasterCanvas.h"
#include "render/pictures/PngChunks.h"
#include "render/pictures/StillPicture.h"
#include "render/pictures/StillPictures.h"

namespace quadralis {

namespace {

class PngPicture : public StillPicture<RasterCanvas> {
public:
    using StillPicture::StillPicture;

protected:
    bool write(const RasterCanvas &front, std::string &error) override
    {
        if (front.failed()) {
            error = file_.failure(QString::fromStdString(PictureOutOfMemory(front.width(), front.height())));
            return false;
        }
        const std::string png = EncodePng(front.image());
        if (png.empty()) {
            error = file_.failure(QStringLiteral("out of memory"));
            return false;
        }
        const qint64 size = static_cast<qint64>(png.size());
        if (file_.device().write(png.data(), size) != size) {
            error = file_.writeFailure(QStringLiteral("short write"));
            return false;
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<PictureWriter> OpenPngPicture(const std::string &path, const PictureSettings &settings,
                                              std::string &error)
{
    return StillPicture<RasterCanvas>::open<PngPicture>(path, settings, error);
}

}  // namespace quadralis
