/*
 * Writes an animated PNG as a stream of chunks: the head with the frame count goes out first, then
 * each frame's chunks, then the end chunk and the commit. Compression reads no member, so it can
 * run on several threads, while the sequence number and frame count advance only as frames are
 * written, which must happen one at a time and in order. The count is announced before a frame
 * exists, so a run that writes more or fewer fails.
 */
#include "render/pictures/ApngWriter.h"

#include "render/pictures/OutputFile.h"
#include "render/pictures/PngChunks.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace quadralis {

std::pair<uint16_t, uint16_t> ApngFrameDelay(double fps)
{
    // The smallest denominator that gives 1/fps to 1e-9 relative, else the
    // closest fraction of all: a search of 65535 steps, once a file.
    constexpr int kMax = 65535;
    const double delay = 1 / fps;
    std::pair<uint16_t, uint16_t> best{1, kMax};
    double bestError = INFINITY;
    for (int den = 1; den <= kMax; ++den) {
        // At least 1, as a short delay rounds to 0 at small denominators: 1000 fps gives 0.001 * 1
        // = 0.001, and the search goes on to 1/1000.
        const double num = std::max(1.0, std::round(delay * den));
        // The numerator never shrinks as the denominator grows, so no later one would fit 16 bits
        // either.
        if (num > kMax)
            break;
        const double err = std::fabs(num / den - delay);
        if (err < bestError) {
            bestError = err;
            best = {static_cast<uint16_t>(num), static_cast<uint16_t>(den)};
        }
        // 25 fps stops at 1/25, and 29.97 fps at 100/2997.
        if (err <= 1e-9 * delay)
            break;
    }
    return best;
}

namespace {

class ApngWriter final : public AnimationWriter {
public:
    ApngWriter(const std::string &path, const PictureSettings &settings)
        : AnimationWriter(settings), path_(path), delay_(ApngFrameDelay(settings.fps))
    {
    }

    bool open(std::string &error)
    {
        if (!file_.open(path_, error))
            return false;
        std::string head(kPngSignature);
        AppendChunk(head, "IHDR", PngHeaderData(settings_.width, settings_.height));
        std::string actl;
        AppendUint32(actl, static_cast<uint32_t>(settings_.frameCount));
        AppendUint32(actl, 0);  // plays: 0 loops forever
        AppendChunk(head, "acTL", actl);
        return put(head, error);
    }

    PreparedFrame prepare(const QImage &frame) const override
    {
        PreparedFrame prepared;
        prepared.compressed = CompressPngImage(frame, PngEffort::Animation);
        // An empty stream marks the frame as failed, and the callers then report it as out of
        // memory.
        prepared.ok = !prepared.compressed.empty();
        return prepared;
    }

    bool wroteIntoTarget() const override { return file_.wroteIntoTarget(); }
    void watchCancel(const std::atomic<bool> &cancel) override { file_.setCancel(&cancel); }

    // A prepared frame is its compressed data: at most about the 3 bytes a
    // pixel of its rows (little for line drawings, but noise does not shrink).
    // Each thread that compresses keeps the filtered rows and room for the
    // stream (CompressPngImage); the frame's chunks are one more copy here.
    WriterMemory memory() const override { return {0.75, 1.5, 0.75}; }

    bool writePrepared(PreparedFrame frame, std::string &error) override
    {
        if (written_ >= settings_.frameCount) {
            error = file_.failure(QString("more frames than the %1 announced").arg(settings_.frameCount));
            return false;
        }
        std::string chunks;
        std::string fctl;
        // fcTL and fdAT chunks draw on one counter, and IDAT takes no number. With two pieces a
        // frame, frame 0 uses 0, frame 1 uses 1 for fcTL and 2 and 3 for its data, and frame 2
        // starts at 4.
        AppendUint32(fctl, sequence_++);
        AppendUint32(fctl, static_cast<uint32_t>(settings_.width));
        AppendUint32(fctl, static_cast<uint32_t>(settings_.height));
        AppendUint32(fctl, 0);  // x offset
        AppendUint32(fctl, 0);  // y offset
        AppendUint16(fctl, delay_.first);
        AppendUint16(fctl, delay_.second);
        fctl += '\x00';  // dispose: none
        fctl += '\x00';  // blend: source
        AppendChunk(chunks, "fcTL", fctl);
        const std::string_view stream = frame.compressed;
        for (size_t at = 0; at < stream.size(); at += kPngChunkBytes) {
            // The first frame is the file's ordinary image data, so a viewer without animation
            // support still shows it.
            if (written_ == 0) {
                AppendChunk(chunks, "IDAT", stream.substr(at, kPngChunkBytes));
            } else {
                std::string fdat;
                AppendUint32(fdat, sequence_++);
                fdat.append(stream.substr(at, kPngChunkBytes));
                AppendChunk(chunks, "fdAT", fdat);
            }
        }
        ++written_;
        return put(chunks, error);
    }

    bool finish(std::string &error) override
    {
        if (written_ != settings_.frameCount) {
            error = file_.failure(QString("only %1 of %2 frames were drawn").arg(written_).arg(settings_.frameCount));
            return false;
        }
        std::string tail;
        AppendChunk(tail, "IEND", {});
        // The commit is reached only once the end chunk is written.
        return put(tail, error) && file_.commit(error);
    }

private:
    bool put(const std::string &bytes, std::string &error)
    {
        const qint64 size = static_cast<qint64>(bytes.size());
        // Catches both a partial write and the -1 of a failed one.
        if (file_.device().write(bytes.data(), size) != size) {
            error = file_.writeFailure(QStringLiteral("short write"));
            return false;
        }
        return true;
    }

    std::string path_;
    OutputFile file_;
    std::pair<uint16_t, uint16_t> delay_;
    uint32_t sequence_ = 0;
    int written_ = 0;
};

}  // namespace

std::unique_ptr<AnimationWriter> OpenApngWriter(const std::string &path, const PictureSettings &settings,
                                                std::string &error)
{
    auto writer = std::make_unique<ApngWriter>(path, settings);
    // On failure the writer is destroyed here, and `error` holds what open() reported.
    if (!writer->open(error))
        return nullptr;
    return writer;
}

}  // namespace quadralis
