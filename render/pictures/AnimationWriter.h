#pragma once
// The base of the animated picture writers: a raster surface to draw on
// through the PictureWriter interface (made on first use: WriteAnimation
// draws on surfaces of its own), and a frame's encoding split in two so that
// several frames can be encoded at once on other threads and still be
// written in order.

#include "render/RasterCanvas.h"
#include "render/pictures/PictureWriter.h"

#include <QImage>

#include <atomic>
#include <optional>
#include <string>

namespace quadralis {

// What prepare() made of one frame, ready for writePrepared().
struct PreparedFrame {
    QImage image;            // the frame itself, where the writer needs it
    std::string compressed;  // the frame's encoded bytes, where it needs those
    bool ok = true;          // false: encoding failed (out of memory)
};

// What a writer holds besides the drawing threads' surfaces, in pictures of
// its frame size (4 bytes a pixel), for the bound on what an animation holds
// (MaxAnimationThreads).
struct WriterMemory {
    double prepared = 0;   // each prepared frame, waiting to be written or being written
    double preparing = 0;  // what each thread that prepares frames keeps for it (buffers kept from frame to frame)
    double working = 0;    // held throughout the writing: an encoder's own copies
};

class AnimationWriter : public PictureWriter {
public:
    explicit AnimationWriter(const PictureSettings &settings);

    const PictureSettings &settings() const { return settings_; }

    // Both indexes are one surface, made on the first call.
    Canvas &surface(int index) override;
    // prepare() and writePrepared() of the frame on the surface.
    bool writeFrame(int frontIndex, std::string &error) override;

    // The part of a frame's encoding that needs no other frame. Safe to call
    // from several threads at once, on frames in any order.
    virtual PreparedFrame prepare(const QImage &frame) const = 0;
    // Adds the next frame, in frame order. Returns false and sets `error`
    // when it cannot be written.
    virtual bool writePrepared(PreparedFrame frame, std::string &error) = 0;
    // What prepare() and writePrepared() hold, at most.
    virtual WriterMemory memory() const = 0;
    // How many frames drawn at once keep the writer busy, where writing
    // them in order takes longer than drawing them; 0: as many as there
    // are threads.
    virtual int framesAtOnce() const { return 0; }
    // Whether bytes already went into the target itself (standard output, a
    // FIFO, a device), where a run that stops cannot take them back.
    virtual bool wroteIntoTarget() const { return false; }
    // Hands the writer the run's flag to stop: once it is set, a write that
    // waits on a slow reader ends.
    virtual void watchCancel(const std::atomic<bool> &) {}

protected:
    const PictureSettings settings_;

private:
    std::optional<RasterCanvas> surface_;
};

}  // namespace quadralis
