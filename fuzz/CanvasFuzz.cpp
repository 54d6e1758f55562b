#include "fuzz/CanvasFuzz.h"

#include "geometry/Rounding.h"
#include "fuzz/FuzzCheck.h"
#include "render/RasterCanvas.h"
#include "render/WorkerPool.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace quadralis {

namespace {

void check(bool ok, const char *what)
{
    FuzzCheck(ok, "fuzz_parser (canvas)", what);
}

class Reader {
public:
    Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

float coordinate(Reader &in)
{
    static const float kEdges[] = {
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), 1073741824.0f /* 2^30 */, -1073741824.0f, 1073741952.0f,
        2147483648.0f, -2147483648.0f, 4294967296.0f, 1e20f, -1e20f, std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(), 65536.0f, -65536.0f, 65536.5f, 1048576.0f /* 2^20 */, 1048577.0f,
        268435456.0f /* 2^28 */, -268435456.0f, 0.49999997f, -0.49999997f, 1e-45f, -0.0f,
        static_cast<float>(kMaxCanvasSide), static_cast<float>(kMaxCanvasSide) - 0.5f, 127.5f, 128.5f, 1e9f,
        -1e9f, 33554432.0f, 16777217.0f, 3e38f, 0.5f, 1.5f, 2.5f, -1.5f, 63.5f, 96.0f, 95.5f,
    };
    const uint8_t k = in.byte();
    if (k < 200)
        return (k - 50) * 0.5f;
    if (k < 240)
        return kEdges[(k - 200) % (sizeof kEdges / sizeof kEdges[0])];
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = bits << 8 | in.byte();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Rgb colour(Reader &in)
{
    static constexpr Rgb kColours[] = {kPureBlue, kPureRed, 0xFF00FF, 0xFFFFFF, 0x000000};
    const uint8_t k = in.byte();
    if (k < 250)
        return kColours[k % 5];
    return MakeRgb(in.byte(), in.byte(), in.byte());
}

struct Draw {
    bool segment;
    float x1, y1, x2, y2;
    Rgb colour;
};

// The pixel a coordinate names, when it lies on a surface of `extent` pixels.
bool onSurface(float v, int extent, int &pixel)
{
    if (!std::isfinite(v))
        return false;
    const double r = RoundHalfEven(static_cast<double>(v));
    if (!(r >= 0 && r < extent))
        return false;
    pixel = static_cast<int>(r);
    return true;
}

class CanvasRun {
public:
    CanvasRun(int width, int height) : canvas(width, height), width_(width), height_(height) {}

    // The pixel at (x, y), when both name one, must hold `colour`: all of it
    // under the merge pen, exactly under the copy pen.
    void mustHold(float x, float y, Rgb colour, const char *what)
    {
        int px, py;
        if (!onSurface(x, width_, px) || !onSurface(y, height_, py))
            return;
        const uint32_t pixel = canvas.image().pixel(px, py) & 0xFFFFFF;
        check(canvas.mergePen() ? (pixel & colour) == colour : pixel == colour, what);
    }

    void drew(Rgb c)
    {
        orOfAll |= c;
        if (!canvas.mergePen())
            copied.push_back(c);
    }

    // Every pixel black or a drawn colour, within the OR of them all once merging.
    void checkPicture() const
    {
        const QImage &image = canvas.image();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t pixel = image.pixel(x, y) & 0xFFFFFF;
                check((pixel & ~orOfAll) == 0, "no pixel holds a colour that was not drawn");
                if (mergedOnce)
                    continue;
                bool drawn = pixel == 0;
                for (Rgb c : copied)
                    drawn = drawn || pixel == c;
                check(drawn, "under the copy pen a pixel is black or one drawn colour");
            }
        }
    }

    RasterCanvas canvas;
    std::vector<Rgb> copied;
    Rgb orOfAll = 0;
    bool mergedOnce = false;

private:
    int width_, height_;
};

bool allBlack(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return false;
    return true;
}

WorkerPool &twoThreads()
{
    static WorkerPool *pool = new WorkerPool(2, std::chrono::microseconds(0));  // outlives every input
    return *pool;
}

// The same dots and segments under the merge pen, drawn directly and through
// `lanes` lanes, must give the same picture whatever the bands.
void compareLanes(int width, int height, int penWidth, int lanes, bool pool, const std::vector<Draw> &draws)
{
    RasterCanvas direct(width, height), laned(width, height);
    for (RasterCanvas *c : {&direct, &laned}) {
        c->SetPenWidth(penWidth);
        c->SetMergePen();
    }
    laned.openLanes(lanes, pool ? &twoThreads() : nullptr);
    for (size_t i = 0; i < draws.size(); ++i) {
        const Draw &d = draws[i];
        const int lane = static_cast<int>(i % static_cast<size_t>(lanes));
        if (d.segment) {
            direct.Segment(d.x1, d.y1, d.x2, d.y2, d.colour);
            if (i % 2)
                laned.lanePiece(lane, d.x1, d.y1, d.x2, d.y2, d.colour);
            else
                laned.laneSegment(lane, d.x1, d.y1, d.x2, d.y2, d.colour);
        } else {
            direct.Dot(d.x1, d.y1, d.colour);
            laned.laneDot(lane, d.x1, d.y1, d.colour);
        }
    }
    laned.BringToFront();
    check(direct.image() == laned.image(), "lanes draw the same picture as direct drawing");
}

}  // namespace

void FuzzCanvas(const uint8_t *data, size_t size)
{
    Reader in(data, size);
    const int width = in.byte() % (kMaxCanvasSide + 1);
    const int height = in.byte() % (kMaxCanvasSide + 1);
    CanvasRun run(width, height);
    const int firstPen = static_cast<int8_t>(in.byte());
    run.canvas.SetPenWidth(firstPen);
    check(run.canvas.PenWidth() >= 1 && run.canvas.PenWidth() <= 10, "the pen width is clamped to 1..10");
    const uint8_t laneByte = in.byte();
    const int lanes = 1 + laneByte % 4;
    const bool pool = laneByte & 0x08;

    std::vector<Draw> draws;  // dots and segments, for the lane comparison
    for (int ops = 0; !in.done() && ops < 96; ++ops) {
        switch (in.byte() % 8) {
        case 0: {
            const float x = coordinate(in), y = coordinate(in);
            const Rgb c = colour(in);
            run.canvas.Dot(x, y, c);
            run.drew(c);
            run.mustHold(x, y, c, "a dot lights its own pixel");
            draws.push_back({false, x, y, 0, 0, c});
            break;
        }
        case 1:
        case 7: {
            const float x1 = coordinate(in), y1 = coordinate(in), x2 = coordinate(in), y2 = coordinate(in);
            const Rgb c = colour(in);
            run.canvas.Segment(x1, y1, x2, y2, c);
            run.drew(c);
            if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)) {
                run.mustHold(x1, y1, c, "a segment lights its first end");
                run.mustHold(x2, y2, c, "a segment lights its last end");
            }
            draws.push_back({true, x1, y1, x2, y2, c});
            break;
        }
        case 2: {
            const float x = coordinate(in), y = coordinate(in), r = coordinate(in);
            const Rgb c = colour(in);
            run.canvas.Circle(x, y, r, c);
            run.drew(c);
            const double rounded = RoundHalfEven(static_cast<double>(r));
            if (std::isfinite(x) && std::isfinite(y) && rounded >= 0 && rounded <= 64) {
                const float d = static_cast<float>(rounded);
                const float cx = static_cast<float>(RoundHalfEven(x)), cy = static_cast<float>(RoundHalfEven(y));
                run.mustHold(cx + d, cy, c, "a circle lights its right-most pixel");
                run.mustHold(cx - d, cy, c, "a circle lights its left-most pixel");
                run.mustHold(cx, cy + d, c, "a circle lights its lowest pixel");
                run.mustHold(cx, cy - d, c, "a circle lights its highest pixel");
            }
            break;
        }
        case 3:
            run.canvas.SetPenWidth(static_cast<int8_t>(in.byte()));
            check(run.canvas.PenWidth() >= 1 && run.canvas.PenWidth() <= 10, "the pen width is clamped to 1..10");
            break;
        case 4:
            run.canvas.Clear();
            check(allBlack(run.canvas.image()), "Clear blacks out the surface");
            break;
        case 5:
            run.canvas.SetMergePen();
            run.mergedOnce = true;
            break;
        default:
            run.canvas.BringToFront();
            break;
        }
        // A surface with no width or no height is empty (0 x 0).
        check(run.canvas.image().width() == (height > 0 ? width : 0) &&
                  run.canvas.image().height() == (width > 0 ? height : 0),
              "drawing never changes the surface's size");
    }
    run.checkPicture();
    compareLanes(width, height, run.canvas.PenWidth(), lanes, pool, draws);
}

}  // namespace quadralis
