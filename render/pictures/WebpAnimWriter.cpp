#include "render/pictures/WebpAnimWriter.h"

#include "render/pictures/OutputFile.h"

#include <QString>

#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>

namespace quadralis {

int WebpFrameTimestamp(int k, double fps)
{
    return static_cast<int>(std::lround(k * 1000.0 / fps));
}

namespace {

// Lossless effort 0..9 (WebPConfigLosslessPreset). The 120-cell coloured by
// W, 30 frames at 640x480, on one core: level 0 gives 3.4 MB in 0.5 s, 3 gives
// 1.4 MB in 1.4 s, 6 gives 1.0 MB in 2.0 s, 9 gives 0.9 MB in 34 s.
constexpr int kLosslessLevel = 6;

class WebpAnimWriter final : public AnimationWriter {
public:
    WebpAnimWriter(const std::string &path, const PictureSettings &settings)
        : AnimationWriter(settings), path_(path)
    {
    }
    ~WebpAnimWriter() override
    {
        if (encoder_)
            WebPAnimEncoderDelete(encoder_);
    }

    // The temporary file is made at once, so that a target that cannot be
    // written is refused before any frame is drawn.
    bool open(std::string &error)
    {
        if (!file_.open(path_, error))
            return false;
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options)) {
            error = file_.failure(QStringLiteral("the WebP library does not match its headers"));
            return false;
        }
        options.anim_params.loop_count = 0;
        options.anim_params.bgcolor = 0xFF000000u;  // opaque black, ARGB
        encoder_ = WebPAnimEncoderNew(settings_.width, settings_.height, &options);
        if (!encoder_ || !WebPConfigInit(&config_)) {
            error = file_.failure(QStringLiteral("cannot start the WebP encoder"));
            return false;
        }
        const bool ok = settings_.quality < 0 ? WebPConfigLosslessPreset(&config_, kLosslessLevel)
                                              : (config_.quality = static_cast<float>(settings_.quality), true);
        if (!ok || !WebPValidateConfig(&config_)) {
            error = file_.failure(QStringLiteral("bad WebP settings"));
            return false;
        }
        return true;
    }

    PreparedFrame prepare(const QImage &frame) const override
    {
        PreparedFrame prepared;
        prepared.image = frame;  // encoded in order: each frame against the one before
        return prepared;
    }

    bool writePrepared(PreparedFrame frame, std::string &error) override
    {
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) {
            error = file_.failure(QStringLiteral("the WebP library does not match its headers"));
            return false;
        }
        picture.use_argb = 1;
        picture.width = frame.image.width();
        picture.height = frame.image.height();
        // Format_RGB32 lies in memory as B, G, R, 0xFF on a little-endian machine.
        const bool imported =
            WebPPictureImportBGRX(&picture, frame.image.constBits(), static_cast<int>(frame.image.bytesPerLine()));
        const bool added =
            imported && WebPAnimEncoderAdd(encoder_, &picture, WebpFrameTimestamp(written_, settings_.fps), &config_);
        WebPPictureFree(&picture);
        if (!added) {
            error = file_.failure(imported ? QString::fromUtf8(WebPAnimEncoderGetError(encoder_))
                                           : QStringLiteral("out of memory"));
            return false;
        }
        ++written_;
        return true;
    }

    bool finish(std::string &error) override
    {
        if (written_ != settings_.frameCount) {
            error = file_.failure(QString("only %1 of %2 frames were drawn").arg(written_).arg(settings_.frameCount));
            return false;
        }
        WebPData data;
        WebPDataInit(&data);
        if (!WebPAnimEncoderAdd(encoder_, nullptr, WebpFrameTimestamp(written_, settings_.fps), nullptr) ||
            !WebPAnimEncoderAssemble(encoder_, &data)) {
            error = file_.failure(QString::fromUtf8(WebPAnimEncoderGetError(encoder_)));
            return false;
        }
        const qint64 size = static_cast<qint64>(data.size);
        const bool written = file_.device().write(reinterpret_cast<const char *>(data.bytes), size) == size;
        WebPDataClear(&data);
        if (!written) {
            error = file_.writeFailure(QStringLiteral("short write"));
            return false;
        }
        return file_.commit(error);
    }

private:
    std::string path_;
    OutputFile file_;
    WebPAnimEncoder *encoder_ = nullptr;
    WebPConfig config_;
    int written_ = 0;
};

}  // namespace

std::unique_ptr<AnimationWriter> OpenWebpAnimWriter(const std::string &path, const PictureSettings &settings,
                                                    std::string &error)
{
    auto writer = std::make_unique<WebpAnimWriter>(path, settings);
    if (!writer->open(error))
        return nullptr;
    return writer;
}

}  // namespace quadralis
