#include "render/pictures/WebpAnimWriter.h"

#include "render/pictures/OutputFile.h"

#include <QString>

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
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

constexpr uint32_t kBackground = 0xFF000000u;  // opaque black, ARGB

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
        options.anim_params.bgcolor = kBackground;
        // The encoder's canvases are had at once: without them, no memory.
        encoder_ = WebPAnimEncoderNew(settings_.width, settings_.height, &options);
        if (!encoder_) {
            error = file_.failure(QString::fromStdString(PictureOutOfMemory(settings_.width, settings_.height)));
            return false;
        }
        if (!WebPConfigInit(&config_)) {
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

    bool wroteIntoTarget() const override { return file_.wroteIntoTarget(); }
    void watchCancel(const std::atomic<bool> &cancel) override { file_.setCancel(&cancel); }

    // A prepared frame is the picture itself (a copy, once its thread draws
    // the next frame). The encoder keeps the canvas before and after the
    // frame and a copy of it, and encodes the frame in several ways, each
    // with its own working memory: on the 120-cell coloured by W, measured
    // at 2048, 4096 and 8192 pixels square, 6.4 pictures lossless and 5.4
    // lossy besides the drawing surface (plainer frames take less).
    WriterMemory memory() const override { return {1, 0, 7}; }

    // The encoder takes the frames one after the other on the writing
    // thread, and drawing a frame takes less than encoding it: two threads
    // drawing ahead keep it busy. The largest scene, 120 frames at 1920 x
    // 1080: 4.2 s and 128 MB on 2 threads, 4.2 s and 187 MB on 3, 4.8 s and
    // 630 MB on 14 (one frame at a time: 4.7 s, 98 MB).
    int framesAtOnce() const override { return 2; }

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
        // A Format_RGB32 pixel is the 32-bit value 0xFFRRGGBB, as WebP's ARGB
        // is: the encoder reads the frame where it lies (it copies what it
        // keeps), so no converted copy of the picture is made.
        picture.argb = reinterpret_cast<uint32_t *>(const_cast<uchar *>(frame.image.constBits()));
        picture.argb_stride = static_cast<int>(frame.image.bytesPerLine() / 4);
        if (!WebPAnimEncoderAdd(encoder_, &picture, WebpFrameTimestamp(written_, settings_.fps), &config_)) {
            error = file_.failure(QString::fromUtf8(WebPAnimEncoderGetError(encoder_)));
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
        if (!keepAnimated(data)) {
            WebPDataClear(&data);
            error = file_.failure(QStringLiteral("out of memory"));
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
    // The encoder merges a frame that is the same as the one before into it,
    // and writes an animation that comes down to one frame as a still
    // picture, without its timing and looping (as the container does with any
    // animation of one whole frame). Such a picture is made an animation
    // again: the one picture as frame 0, and each later frame a transparent
    // pixel blended over it, which changes nothing, each at its own time; one
    // frame asked for is shown as two halves of its time. False when memory
    // runs out.
    bool keepAnimated(WebPData &data) const
    {
        WebPMux *still = WebPMuxCreate(&data, 0);
        uint32_t features = 0;
        if (!still || WebPMuxGetFeatures(still, &features) != WEBP_MUX_OK) {
            WebPMuxDelete(still);
            return false;
        }
        if (features & ANIMATION_FLAG) {
            WebPMuxDelete(still);
            return true;
        }
        WebPMuxFrameInfo picture;
        const bool gotPicture = WebPMuxGetFrame(still, 1, &picture) == WEBP_MUX_OK;
        WebPMuxDelete(still);  // before the data it points into is freed
        if (!gotPicture)
            return false;
        const uint8_t transparent[4] = {0, 0, 0, 0};
        uint8_t *pixel = nullptr;
        const size_t pixelSize = WebPEncodeLosslessBGRA(transparent, 1, 1, 4, &pixel);
        WebPMux *animation = WebPMuxNew();
        const WebPMuxAnimParams params{kBackground, 0};  // loop forever
        bool ok = pixelSize > 0 && animation && WebPMuxSetAnimationParams(animation, &params) == WEBP_MUX_OK;
        const int frames = std::max(written_, 2);
        for (int k = 0; ok && k < frames; ++k) {
            WebPMuxFrameInfo frame{};
            frame.bitstream = k == 0 ? picture.bitstream : WebPData{pixel, pixelSize};
            frame.id = WEBP_CHUNK_ANMF;
            frame.duration = frameDuration(k);
            frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
            frame.blend_method = k == 0 ? WEBP_MUX_NO_BLEND : WEBP_MUX_BLEND;
            ok = WebPMuxPushFrame(animation, &frame, 1) == WEBP_MUX_OK;
        }
        WebPData assembled;
        WebPDataInit(&assembled);
        ok = ok && WebPMuxAssemble(animation, &assembled) == WEBP_MUX_OK;
        WebPMuxDelete(animation);
        WebPFree(pixel);
        WebPDataClear(&picture.bitstream);
        if (ok) {
            WebPDataClear(&data);
            data = assembled;
        }
        return ok;
    }

    // How long frame k of the rebuilt animation shows: frame k's own time,
    // or for an animation of one frame, half of it for each of two.
    int frameDuration(int k) const
    {
        if (written_ >= 2)
            return WebpFrameTimestamp(k + 1, settings_.fps) - WebpFrameTimestamp(k, settings_.fps);
        const int whole = WebpFrameTimestamp(1, settings_.fps);
        return k == 0 ? whole - whole / 2 : whole / 2;
    }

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
