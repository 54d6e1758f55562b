#include "render/Renderer.h"

#include "geometry/Item.h"
#include "geometry/MathProcs.h"
#include "geometry/PixelMapping.h"
#include "geometry/Projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quadralis {

FrameRenderer::FrameRenderer(Canvas &surface0, Canvas &surface1, WorkerPool *pool)
    : surface0_(surface0), surface1_(surface1), pool_(pool)
{
}

namespace {

int toChannel(double v)
{
    const double r = RoundHalfEven(v);
    if (!(r >= 0))
        return 0;
    return r > 255 ? 255 : static_cast<int>(r);
}

// A line end's point number as an index into the point arrays, or -1 when it
// names no point: LinePointIndex's rounding, short-cut for the whole numbers
// that nearly every scene holds. (A plain int: an optional here costs a stall
// per line.)
int pointIndex(double number, int numPoints)
{
    if (number >= 0 && number <= numPoints) {
        const int whole = static_cast<int>(number);
        if (whole == number)
            return whole;
    }
    const std::optional<int> rounded = LinePointIndex(number);
    return rounded && *rounded >= 0 && *rounded <= numPoints ? *rounded : -1;
}

}  // namespace

LineChannels ComputeLineChannels(double c, bool colorW, bool gradient)
{
    LineChannels ch;
    if (colorW) {
        // Both operands rounded to integers; the remainder takes the dividend's sign.
        const double remainder = std::fmod(RoundHalfEven(c - 255), 255.0);
        ch.P = 255 - 3 * std::fabs(remainder);
        ch.Q = 255 - 3 * std::fabs(c - 85);
        ch.S = 255 - 3 * std::fabs(c - 170);
        if (ch.P < 0)
            ch.P = 0;
        if (ch.Q < 0)
            ch.Q = 0;
        if (ch.S < 0)
            ch.S = 0;
    } else {
        ch.P = c;
    }
    if (gradient) {
        ch.P = ch.P * c / 255;
        ch.S = ch.S * c / 255;
        ch.Q = ch.Q * c / 255;
    }
    return ch;
}

Rgb FirstViewColour(const LineChannels &ch)
{
    return MakeRgb(toChannel(ch.Q), toChannel(ch.S), toChannel(ch.P));
}

Rgb SecondViewColour(const LineChannels &ch)
{
    return MakeRgb(toChannel(ch.P), toChannel(ch.S), toChannel(ch.Q));
}

Rgb DimmedColour(Rgb colour)
{
    const auto dim = [](Rgb channel) { return channel * 2 / 5; };
    return dim(colour >> 16 & 0xFF) << 16 | dim(colour >> 8 & 0xFF) << 8 | dim(colour & 0xFF);
}

// Surface and scale.
struct FrameRenderer::FrameSetup {
    Canvas &target;
    CanvasLanes *lanes;  // null: every dot and segment goes through target
    int tasks;           // how many chunks the loops may run in at once
    struct Flags {
        bool Stereo;
        bool ColorW;
        bool Gradient;
    } flags;
    // How the dots and segments are drawn: as they are, dimmed under a
    // cross-section, or not at all (the section alone).
    enum class Wireframe { Shown, Dimmed, Hidden } wireframe;
    Projection projection;
    PixelMapping pixels;
    // The turn of the second view about the vertical axis; nullopt without
    // Stereo or when StereoDepth gives no matrix.
    std::optional<Matrix4> stereoTurn;

    static constexpr float kNoPixel = std::numeric_limits<float>::quiet_NaN();

    Rgb wireframeColour(Rgb colour) const { return wireframe == Wireframe::Dimmed ? DimmedColour(colour) : colour; }

    void dot(int lane, const Pixel &at, Rgb colour) const
    {
        if (wireframe == Wireframe::Hidden)
            return;
        colour = wireframeColour(colour);
        if (lanes)
            lanes->laneDot(lane, at.x, at.y, colour);
        else
            target.Dot(at.x, at.y, colour);
    }
    void segment(int lane, const Pixel &from, const Pixel &to, Rgb colour) const
    {
        if (lanes)
            lanes->laneSegment(lane, from.x, from.y, to.x, to.y, colour);
        else
            target.Segment(from.x, from.y, to.x, to.y, colour);
    }

    // A point's position in projection units as a pixel, NaN beyond single precision.
    Pixel pixelOf(double x, double y) const
    {
        Pixel pixel;
        if (pixels.ToPixel(x, y, pixel.x, pixel.y))
            return pixel;
        return Pixel{kNoPixel, kNoPixel};
    }
};

namespace {

// k = 200 / (maxW - minW); 0 when every W is 0 or the quotient fails.
double intensityScale(double minW, double maxW)
{
    if (maxW == minW)
        return 0;
    const double quotient = 200 / (maxW - minW);
    return std::isfinite(quotient) ? quotient : 0;
}

}  // namespace

// Frames with fewer points and lines than this are drawn on one thread:
// handing chunks to the workers costs more than it saves.
constexpr int kParallelItems = 4096;

template <class Task>
void FrameRenderer::runChunks(int tasks, int count, Task &&task)
{
    if (tasks <= 1 || !pool_) {
        task(0, 1, count);
        return;
    }
    // Chunk t holds items first(t) .. first(t + 1) - 1, numbered from 1.
    auto first = [&](int t) { return 1 + static_cast<int>(static_cast<int64_t>(count) * t / tasks); };
    pool_->run(tasks, [&](int t) { task(t, first(t), first(t + 1) - 1); });
}

void FrameRenderer::RenderScene(GlobalVariables &gv, const ViewState &view)
{
    if (!gv.FileLoaded)
        return;
    const FrameSetup frame = beginFrame(gv, view);
    const WRange range = projectPoints(gv, frame);
    if (frame.wireframe != FrameSetup::Wireframe::Hidden)
        drawLines(gv, frame, range);
    if (view.Section.On)
        drawSection(gv, frame, range, view.Section);
    frame.target.BringToFront();
    gv.BufferSelect = gv.DrawBuffer != 0;
    ++framesDrawn_;
}

FrameRenderer::FrameSetup FrameRenderer::beginFrame(GlobalVariables &gv, const ViewState &view)
{
    gv.DrawBuffer = gv.BufferSelect ? 0 : 1;
    Canvas &target = Surface(gv.DrawBuffer);
    target.SetMergePen();
    target.Clear();

    const Canvas &reference = surface1_;
    const Projection projection = ProjectionOf(view);
    if (const std::optional<double> scale = ViewScaleFor(reference.ScaleHeight(), view.FieldOfView, projection))
        gv.ViewScale = *scale;  // a failed step keeps the previous scale

    CanvasLanes *lanes = dynamic_cast<CanvasLanes *>(&target);
    const int items = std::max<int>(gv.NumPoints, 0) + std::max<int>(gv.NumLines, 0);
    const int tasks = lanes && pool_ && items >= kParallelItems ? pool_->threads() : 1;
    if (lanes)
        lanes->openLanes(tasks, pool_);
    return FrameSetup{target,
                      lanes,
                      tasks,
                      {view.Stereo, view.ColorW, view.Gradient},
                      !view.Section.On                                   ? FrameSetup::Wireframe::Shown
                      : view.Section.Style == SectionStyle::OverWireframe ? FrameSetup::Wireframe::Dimmed
                                                                          : FrameSetup::Wireframe::Hidden,
                      projection,
                      MapToSurface(reference.ScaleWidth(), reference.ScaleHeight(), gv.ViewScale),
                      view.Stereo ? MakeRotationMatrix(2, 0, view.StereoDepth) : std::nullopt};
}

FrameRenderer::WRange FrameRenderer::projectPoints(GlobalVariables &gv, const FrameSetup &frame)
{
    const int numPoints = gv.NumPoints;
    const size_t pointSlots = static_cast<size_t>(std::max(numPoints, 0)) + 1;
    constexpr Pixel kNone{FrameSetup::kNoPixel, FrameSetup::kNoPixel};
    // Arrays may be shorter than the count only through a fault elsewhere;
    // never read past them.
    if (gv.RotatedPoints.size() < pointSlots || gv.ScreenPoints.size() < pointSlots ||
        gv.StereoScreenPoints.size() < pointSlots) {
        firstPixels_.assign(pointSlots, kNone);
        secondPixels_.assign(pointSlots, kNone);
        return WRange{};
    }
    // Every slot is written below.
    firstPixels_.resize(pointSlots);
    secondPixels_.resize(pointSlots);
    // Slot 0 is the zero point, which lines may name.
    firstPixels_[0] = frame.pixelOf(gv.ScreenPoints[0].X, gv.ScreenPoints[0].Y);
    secondPixels_[0] = frame.pixelOf(gv.StereoScreenPoints[0].X, gv.StereoScreenPoints[0].Y);

    // Each chunk keeps its own W range; min and max give the same values in
    // any grouping.
    const int tasks = std::min(frame.tasks, std::max(numPoints, 1));
    chunkRanges_.resize(static_cast<size_t>(tasks));
    runChunks(tasks, numPoints, [&](int t, int first, int last) {
        chunkRanges_[static_cast<size_t>(t)].range = projectChunk(gv, frame, first, last, t);
    });
    WRange range = chunkRanges_[0].range;
    for (size_t t = 1; t < chunkRanges_.size(); ++t) {
        const WRange &part = chunkRanges_[t].range;
        if (part.max > range.max)
            range.max = part.max;
        if (part.min < range.min)
            range.min = part.min;
        range.allFinite = range.allFinite && part.allFinite;
    }
    return range;
}

FrameRenderer::WRange FrameRenderer::projectChunk(GlobalVariables &gv, const FrameSetup &frame, int first, int last,
                                                  int lane)
{
    constexpr Pixel kNone{FrameSetup::kNoPixel, FrameSetup::kNoPixel};
    WRange range;
    const bool stereo = frame.flags.Stereo;
    const Matrix4 *secondTurn = stereo && frame.stereoTurn ? &*frame.stereoTurn : nullptr;
    for (int i = first; i <= last; ++i) {
        const Vector4 &rotated = Item(gv.RotatedPoints, i);
        const double w = rotated.W;  // the W range uses the untranslated value
        if (w > range.max)
            range.max = w;
        if (w < range.min)
            range.min = w;
        range.allFinite = range.allFinite && std::isfinite(w);

        Item(firstPixels_, i) = kNone;
        Item(secondPixels_, i) = kNone;
        if (stereo && !secondTurn)
            continue;  // no second view can be made, so neither is drawn
        ProjectedPoint projected;
        if (ProjectPoint(rotated, frame.projection, secondTurn, projected) != ProjectionReach::Picture)
            continue;
        const Vector4 &p = projected.first;
        const Vector4 &q = projected.second;
        Item(gv.ScreenPoints, i).X = p.X;
        Item(gv.ScreenPoints, i).Y = p.Y;
        Item(gv.StereoScreenPoints, i).X = q.X;
        Item(gv.StereoScreenPoints, i).Y = q.Y;

        const Pixel firstDot = frame.pixelOf(p.X, p.Y);
        Item(firstPixels_, i) = firstDot;
        if (!std::isnan(firstDot.x))
            frame.dot(lane, firstDot, kPureBlue);
        if (stereo) {
            const Pixel secondDot = frame.pixelOf(q.X, q.Y);
            Item(secondPixels_, i) = secondDot;
            if (!std::isnan(secondDot.x))
                frame.dot(lane, secondDot, kPureRed);
        }
    }
    return range;
}

void FrameRenderer::drawLines(const GlobalVariables &gv, const FrameSetup &frame, const WRange &range)
{
    const int numLines = gv.NumLines;
    if (numLines < 1 || gv.Lines.size() < static_cast<size_t>(numLines) + 1)
        return;
    // A line whose intensity is not finite keeps the previous line's: then the
    // lines depend on each other and run on one thread. With every W finite,
    // the zero point's within the range and twice the range finite, every
    // intensity is finite.
    const double zeroW = gv.RotatedPoints.empty() ? 0 : gv.RotatedPoints[0].W;
    const bool independent = !(frame.flags.ColorW || frame.flags.Gradient) ||
                             (range.allFinite && zeroW >= range.min && zeroW <= range.max &&
                              std::isfinite(2 * (range.max - range.min)));
    const int tasks = independent ? std::min(frame.tasks, numLines) : 1;
    runChunks(tasks, numLines,
              [&](int t, int first, int last) { drawLineChunk(gv, frame, range, first, last, t); });
}

void FrameRenderer::drawLineChunk(const GlobalVariables &gv, const FrameSetup &frame, const WRange &range, int first,
                                  int last, int lane) const
{
    const FrameSetup::Flags &flags = frame.flags;
    const double k = intensityScale(range.min, range.max);
    const bool shaded = flags.ColorW || flags.Gradient;
    double c = 0;
    // Without shading every line has c = 255 and the same two colours.
    const LineChannels plain = ComputeLineChannels(255, flags.ColorW, flags.Gradient);
    Rgb firstColour = FirstViewColour(plain);
    Rgb secondColour = SecondViewColour(plain);
    const int numPoints = gv.NumPoints;
    for (int i = first; i <= last; ++i) {
        const Vector4 &line = Item(gv.Lines, i);
        const int a = pointIndex(line.X, numPoints);
        const int b = pointIndex(line.Y, numPoints);
        if (a < 0 || b < 0)
            continue;
        const Pixel &from = Item(firstPixels_, a);
        const Pixel &to = Item(firstPixels_, b);
        const bool firstView = !std::isnan(from.x) && !std::isnan(to.x);
        const bool secondView =
            flags.Stereo && !std::isnan(Item(secondPixels_, a).x) && !std::isnan(Item(secondPixels_, b).x);
        if (!firstView && !secondView)
            continue;  // an end that failed to project, or both views beyond single precision

        if (shaded) {
            const double meanOffset =
                ((Item(gv.RotatedPoints, a).W - range.min) + (Item(gv.RotatedPoints, b).W - range.min)) / 2;
            const double value = 255 - k * meanOffset;
            if (std::isfinite(value))
                c = value;  // a failed step keeps the previous intensity
            const LineChannels channels = ComputeLineChannels(c, flags.ColorW, flags.Gradient);
            firstColour = FirstViewColour(channels);
            secondColour = SecondViewColour(channels);
        }

        if (firstView)
            frame.segment(lane, from, to, frame.wireframeColour(firstColour));
        if (secondView)
            frame.segment(lane, Item(secondPixels_, a), Item(secondPixels_, b), frame.wireframeColour(secondColour));
    }
}

void FrameRenderer::drawSection(const GlobalVariables &gv, const FrameSetup &frame, const WRange &range,
                                const SectionView &view)
{
    const CrossSection &section = cutter_.cut(gv, frame.projection.translation, view.Plane);
    constexpr Pixel kNone{FrameSetup::kNoPixel, FrameSetup::kNoPixel};
    const bool stereo = frame.flags.Stereo;
    const Matrix4 *secondTurn = stereo && frame.stereoTurn ? &*frame.stereoTurn : nullptr;
    sectionFirst_.assign(section.points.size(), kNone);
    sectionSecond_.assign(section.points.size(), kNone);
    if (stereo && !secondTurn)
        return;  // no second view can be made, so neither is drawn, as for the scene
    for (size_t i = 0; i < section.points.size(); ++i) {
        ProjectedPoint projected;
        if (ProjectPoint(section.points[i], frame.projection, secondTurn, projected) != ProjectionReach::Picture)
            continue;
        sectionFirst_[i] = frame.pixelOf(projected.first.X, projected.first.Y);
        if (stereo)
            sectionSecond_[i] = frame.pixelOf(projected.second.X, projected.second.Y);
    }

    // Its own colour; with Color W the lines' rule at the edge's mean W.
    const double k = intensityScale(range.min, range.max);
    const Rgb plainFirst = stereo ? kPureBlue : kSectionColour;
    const Rgb plainSecond = kPureRed;
    for (const auto &[a, b] : section.edges) {
        Rgb firstColour = plainFirst, secondColour = plainSecond;
        if (frame.flags.ColorW) {
            const double meanOffset = ((section.points[size_t(a)].W - range.min) + (section.points[size_t(b)].W - range.min)) / 2;
            const double c = 255 - k * meanOffset;
            if (std::isfinite(c)) {
                const LineChannels channels = ComputeLineChannels(c, true, frame.flags.Gradient);
                firstColour = FirstViewColour(channels);
                secondColour = SecondViewColour(channels);
            }
        }
        const Pixel &from = sectionFirst_[size_t(a)], &to = sectionFirst_[size_t(b)];
        if (!std::isnan(from.x) && !std::isnan(to.x))
            frame.segment(0, from, to, firstColour);
        const Pixel &from2 = sectionSecond_[size_t(a)], &to2 = sectionSecond_[size_t(b)];
        if (stereo && !std::isnan(from2.x) && !std::isnan(to2.x))
            frame.segment(0, from2, to2, secondColour);
    }
}

}  // namespace quadralis
