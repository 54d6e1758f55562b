#pragma once
// The floor under a frame's cost: the same pixel writes at the same addresses
// and nothing else. A frame is drawn once on one thread, call by call, with
// the raster canvas logging every pixel it writes; the floor then clears the
// box those writes lie in and ORs a colour into each logged pixel again, in
// the logged order. On T threads the rows are split into T bands that hold
// equal numbers of writes, each band cleared and written by one thread of a
// worker pool: perfectly balanced, no record made, sorted or cut.

#include "core/GlobalVariables.h"
#include "core/ViewState.h"
#include "render/RasterCanvas.h"
#include "render/Renderer.h"
#include "render/WorkerPool.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace quadralis {

// A raster canvas without lanes that logs its pixel writes: the renderer
// draws every dot and segment on it at once, in the order it makes them. Its
// parts (the two halves side by side) log theirs into the same log, at the
// whole surface's addresses.
class WriteLoggingCanvas : public Canvas {
public:
    WriteLoggingCanvas(int width, int height, std::vector<uint32_t> &log)
        : own_(std::make_unique<RasterCanvas>(width, height)), canvas_(*own_), log_(log)
    {
        canvas_.setWriteLog(&log);
    }
    void SetMergePen() override { canvas_.SetMergePen(); }
    void Clear() override { canvas_.Clear(); }
    float ScaleWidth() const override { return canvas_.ScaleWidth(); }
    float ScaleHeight() const override { return canvas_.ScaleHeight(); }
    void Dot(float x, float y, Rgb colour) override { canvas_.Dot(x, y, colour); }
    void Segment(float x1, float y1, float x2, float y2, Rgb colour) override
    {
        canvas_.Segment(x1, y1, x2, y2, colour);
    }
    void Circle(float x, float y, float radius, Rgb colour) override { canvas_.Circle(x, y, radius, colour); }
    void BringToFront() override { canvas_.BringToFront(); }
    void SetPenWidth(int width) override { canvas_.SetPenWidth(width); }
    int PenWidth() const override { return canvas_.PenWidth(); }
    Canvas &Part(int index, int left, int width) override
    {
        auto &part = static_cast<RasterCanvas &>(canvas_.Part(index, left, width));
        std::unique_ptr<WriteLoggingCanvas> &wrapper = parts_[index == 0 ? 0 : 1];
        if (!wrapper || &wrapper->canvas_ != &part)
            wrapper.reset(new WriteLoggingCanvas(part, log_));
        return *wrapper;
    }

private:
    WriteLoggingCanvas(RasterCanvas &part, std::vector<uint32_t> &log) : canvas_(part), log_(log)
    {
        canvas_.setWriteLog(&log);
    }
    std::unique_ptr<RasterCanvas> own_;
    RasterCanvas &canvas_;
    std::vector<uint32_t> &log_;
    std::unique_ptr<WriteLoggingCanvas> parts_[2];
};

class PixelWriteFloor {
public:
    // Logs the writes of the first frame of `scene` at width x height.
    PixelWriteFloor(const GlobalVariables &scene, const ViewState &view, int width, int height)
        : width_(width), height_(height), pixels_(size_t(width) * size_t(height), kBlack)
    {
        GlobalVariables gv = scene;
        WriteLoggingCanvas s0(width, height, writes_), s1(width, height, writes_);
        s0.SetPenWidth(view.PenWidth);
        s1.SetPenWidth(view.PenWidth);
        FrameRenderer renderer(s0, s1, nullptr);
        renderer.RenderScene(gv, view);
        for (uint32_t at : writes_) {
            left_ = std::min(left_, int(at % uint32_t(width)));
            right_ = std::max(right_, int(at % uint32_t(width)));
            top_ = std::min(top_, int(at / uint32_t(width)));
            bottom_ = std::max(bottom_, int(at / uint32_t(width)));
        }
    }

    size_t writes() const { return writes_.size(); }

    // Splits the writes into `threads` bands of rows holding equal numbers of
    // them, each band's in the logged order.
    void split(int threads)
    {
        std::vector<size_t> perRow(size_t(height_), 0);
        for (uint32_t at : writes_)
            ++perRow[at / uint32_t(width_)];
        bands_.assign(size_t(threads), Band{});
        std::vector<int> bandOfRow(static_cast<size_t>(height_));
        size_t done = 0;
        int band = 0;
        for (int y = 0; y < height_; ++y) {
            while (band + 1 < threads && done >= writes_.size() * size_t(band + 1) / size_t(threads)) {
                bands_[size_t(band)].bottom = y - 1;
                bands_[size_t(++band)].top = y;
            }
            bandOfRow[size_t(y)] = band;
            done += perRow[size_t(y)];
        }
        bands_[size_t(band)].bottom = height_ - 1;
        for (uint32_t at : writes_)
            bands_[size_t(bandOfRow[at / uint32_t(width_)])].writes.push_back(at);
    }

    // Clears and writes every band once, on the threads of `pool` (null: on
    // the calling thread).
    void replay(WorkerPool *pool)
    {
        uint32_t *bits = pixels_.data();
        auto draw = [&](int t) {
            const Band &band = bands_[size_t(t)];
            for (int y = std::max(band.top, top_); y <= std::min(band.bottom, bottom_); ++y)
                std::fill(bits + size_t(y) * size_t(width_) + size_t(left_),
                          bits + size_t(y) * size_t(width_) + size_t(right_) + 1, kBlack);
            for (uint32_t at : band.writes)
                bits[at] |= kColour;
        };
        if (pool)
            pool->run(int(bands_.size()), draw);
        else
            for (int t = 0; t < int(bands_.size()); ++t)
                draw(t);
    }

    const uint32_t *pixels() const { return pixels_.data(); }

private:
    static constexpr uint32_t kBlack = 0xFF000000u;
    static constexpr uint32_t kColour = 0xFF0000FFu;
    struct Band {
        int top = 0;
        int bottom = -1;
        std::vector<uint32_t> writes;
    };
    int width_;
    int height_;
    // The box the writes lie in, which the frame clears.
    int left_ = INT32_MAX;
    int right_ = -1;
    int top_ = INT32_MAX;
    int bottom_ = -1;
    std::vector<uint32_t> writes_;
    std::vector<uint32_t> pixels_;
    std::vector<Band> bands_;
};

}  // namespace quadralis
