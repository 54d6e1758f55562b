// libFuzzer target: arbitrary bytes as scene text through ParseSceneText, the
// state checked after every parse, then frames drawn from it the way the
// viewer would, on two small raster surfaces.
//
// The first byte chooses the mode:
//   0xFE  repeat: the next two bytes (little-endian) are a count N; the text
//         up to the next NUL is repeated N times and followed by the rest,
//         then taken as a scene input as below. A few bytes reach texts of
//         more than 32767 records, refused as "Too many points/lines".
//   0xFF  canvas: the rest drives the raster canvas directly (CanvasFuzz.h):
//         the copy pen, circles and lanes, which frames never reach.
//   other a scene input, the whole input.
//
// A scene input: the last byte is a selector; everything before it is text.
//   bit 0  keep the state of the previous input (parse after parse, as the
//          viewer does on Open and Reload)
//   bit 1  Stereo, bit 2 Color W, bit 3 Gradient
//   bit 4  draw a second frame after the first
//   bit 5  split the text at each NUL byte and load the parts one after another
//   bit 7  the kParamBytes bytes before the selector are view parameters
//          (surface size, pen width, zooms, field of view, depth, translation,
//          a turn of the scene in one of the rotate buttons' planes) instead
//          of text; without it the start values are used.

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "fuzz/CanvasFuzz.h"
#include "fuzz/FuzzCheck.h"
#include "geometry/MathProcs.h"
#include "render/RasterCanvas.h"
#include "render/Renderer.h"
#include "geometry/RotationPlanes.h"
#include "core/SceneMotion.h"
#include "scene/SceneParser.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace quadralis;

namespace {

constexpr size_t kParamBytes = 80;
constexpr int kMaxSurface = 96;

constexpr uint8_t kRepeatMode = 0xFE;
constexpr uint8_t kCanvasMode = 0xFF;
// A repeated text stops growing here: far past 32767 short records.
constexpr size_t kMaxRepeatedBytes = size_t{2} << 20;

void check(bool ok, const char *what)
{
    FuzzCheck(ok, "fuzz_parser", what);
}

bool isZero(const Vector4 &v) { return v.X == 0 && v.Y == 0 && v.Z == 0 && v.W == 0; }

bool slotZeroClear(const Vector4Array &a) { return a.empty() || isZero(a[0]); }

bool sameBits(const Vector4Array &a, const Vector4Array &b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector4)) == 0);
}

// Point and line records as the format defines them: "[" and "(" outside
// comments, a comment running from "#" to the next CR LF. Kept apart from the
// parser's own counting so that the two check each other.
struct RecordCounts {
    long long points = 0;
    long long lines = 0;
};

RecordCounts countRecords(std::string_view text)
{
    RecordCounts counts;
    bool comment = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#')
            comment = true;
        else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            comment = false;
        if (comment)
            continue;
        counts.points += text[i] == '[';
        counts.lines += text[i] == '(';
    }
    return counts;
}

struct Snapshot {
    Vector4Array points, lines, screen, stereo;
    int16_t numPoints = 0, numLines = 0;

    explicit Snapshot(const GlobalVariables &gv)
        : points(gv.Points), lines(gv.Lines), screen(gv.ScreenPoints), stereo(gv.StereoScreenPoints),
          numPoints(gv.NumPoints), numLines(gv.NumLines)
    {
    }
    bool unchanged(const GlobalVariables &gv) const
    {
        return sameBits(points, gv.Points) && sameBits(lines, gv.Lines) && sameBits(screen, gv.ScreenPoints) &&
               sameBits(stereo, gv.StereoScreenPoints) && numPoints == gv.NumPoints && numLines == gv.NumLines;
    }
};

void checkState(const GlobalVariables &gv)
{
    check(gv.NumPoints >= 0 && gv.NumPoints <= kMaxSceneCount, "NumPoints within 0..32767");
    check(gv.NumLines >= 0 && gv.NumLines <= kMaxSceneCount, "NumLines within 0..32767");
    check(gv.NumPoints == 0 || gv.Points.size() >= static_cast<size_t>(gv.NumPoints) + 1, "Points holds NumPoints + 1");
    check(gv.NumLines == 0 || gv.Lines.size() >= static_cast<size_t>(gv.NumLines) + 1, "Lines holds NumLines + 1");
    check(slotZeroClear(gv.Points), "Points slot 0 is zero");
    check(slotZeroClear(gv.Lines), "Lines slot 0 is zero");
    check(slotZeroClear(gv.RotatedPoints), "RotatedPoints slot 0 is zero");
    check(slotZeroClear(gv.ScreenPoints), "ScreenPoints slot 0 is zero");
    check(slotZeroClear(gv.StereoScreenPoints), "StereoScreenPoints slot 0 is zero");
}

void checkParse(const GlobalVariables &gv, ParseOutcome outcome, std::string_view text, const Snapshot &before,
                const CollectingFrontend &frontend)
{
    checkState(gv);
    const RecordCounts counts = countRecords(text);
    const size_t np = static_cast<size_t>(gv.NumPoints) + 1;
    switch (outcome) {
    case ParseOutcome::ParseOk:
        check(frontend.messages.empty(), "a good parse shows no message");
        check(counts.points == gv.NumPoints && counts.lines == gv.NumLines, "counts match the records");
        check(gv.Points.size() >= np && gv.ScreenPoints.size() >= np && gv.StereoScreenPoints.size() >= np,
              "point arrays hold NumPoints + 1 after a good parse");
        check(gv.Lines.size() >= static_cast<size_t>(gv.NumLines) + 1, "Lines holds NumLines + 1 after a good parse");
        for (size_t i = 1; i < np; ++i) {
            const Vector4 &p = gv.Points[i];
            check(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z) && std::isfinite(p.W),
                  "every coordinate is finite");
        }
        for (size_t i = 1; i <= static_cast<size_t>(gv.NumLines); ++i) {
            const Vector4 &l = gv.Lines[i];
            check(std::isfinite(l.X) && std::isfinite(l.Y) && l.Z == 0 && l.W == 0, "line records hold two numbers");
        }
        break;
    case ParseOutcome::ParseNoPoints:
        check(frontend.messages.empty(), "no point data shows no message here");
        check(counts.points == 0, "no points reported only without a point record");
        check(gv.NumPoints == 0 && gv.NumLines == 0, "no points leaves both counts 0");
        check(sameBits(before.points, gv.Points) && sameBits(before.lines, gv.Lines) &&
                  sameBits(before.screen, gv.ScreenPoints) && sameBits(before.stereo, gv.StereoScreenPoints),
              "no points leaves the arrays as they were");
        break;
    case ParseOutcome::ParseFailed:
        check(frontend.messages.size() == 1, "a failed parse shows exactly one message");
        if (frontend.messages.front().rfind("Too many ", 0) == 0) {
            check(counts.points > kMaxSceneCount || counts.lines > kMaxSceneCount, "refused only above the limit");
            check(before.unchanged(gv), "a refused text changes nothing");
        } else {
            check(frontend.messages.front().rfind("Error ", 0) == 0 || frontend.messages.front().rfind("Number out of range", 0) == 0,
                  "a parse failure names an error");
            check(gv.NumPoints == 0 && gv.NumLines == 0, "a parse error empties the counts");
            check(gv.Points.size() == 1 && gv.Lines.size() == 1, "a parse error leaves only slot 0");
            check(gv.ScreenPoints.size() == static_cast<size_t>(counts.points) + 1 &&
                      gv.StereoScreenPoints.size() == static_cast<size_t>(counts.points) + 1,
                  "screen arrays keep the size of the counting pass");
            for (size_t i = 0; i < gv.ScreenPoints.size(); ++i)
                check(isZero(gv.ScreenPoints[i]) && isZero(gv.StereoScreenPoints[i]), "screen arrays zeroed");
        }
        break;
    }
}

// A double for a view parameter: one of the values that matter to the
// projection, a small whole number, or any finite bit pattern.
double pickDouble(FuzzedDataProvider &fdp)
{
    static constexpr double kInteresting[] = {0, 1, -1, 5, -5, 10, 0.5, 2, 90, 180, 1e-9, 1e-300, 1e300, -1e300,
                                              3.14159265358979, 999999999};
    const uint8_t kind = fdp.ConsumeIntegral<uint8_t>();
    if (kind < 128)
        return kInteresting[kind % (sizeof kInteresting / sizeof kInteresting[0])];
    if (kind < 192)
        return static_cast<double>(fdp.ConsumeIntegralInRange<int>(-100, 100));
    const uint64_t bits = fdp.ConsumeIntegral<uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0;  // the text boxes store finite numbers only
}

struct View {
    int width = 40;
    int height = 30;
    int penWidth = 1;
    bool useStartValues = true;
    double zoomZ = 0, zoomW = 0, fieldOfView = 0, stereoDepth = 0;
    Vector4 translation;
    int plane = 0;
    double turn = 0;  // degrees, applied to RotatedPoints before drawing
};

View readView(const uint8_t *data, size_t size)
{
    View view;
    FuzzedDataProvider fdp(data, size);
    view.width = fdp.ConsumeIntegralInRange<int>(0, kMaxSurface);
    view.height = fdp.ConsumeIntegralInRange<int>(0, kMaxSurface);
    view.penWidth = fdp.ConsumeIntegralInRange<int>(0, 12);
    view.useStartValues = false;
    view.zoomZ = pickDouble(fdp);
    view.zoomW = pickDouble(fdp);
    view.fieldOfView = pickDouble(fdp) * kPi / 180;  // typed in degrees
    view.stereoDepth = pickDouble(fdp);
    view.translation = MakeVector4(pickDouble(fdp), pickDouble(fdp), pickDouble(fdp), pickDouble(fdp));
    view.plane = fdp.ConsumeIntegralInRange<int>(0, kRotationPlaneCount - 1);
    view.turn = pickDouble(fdp);
    return view;
}

void applyView(GlobalVariables &gv, const View &view)
{
    SetViewStartValues(gv);
    if (view.useStartValues)
        return;
    gv.ZoomZ = view.zoomZ;
    gv.ZoomW = view.zoomW;
    gv.FieldOfView = view.fieldOfView;
    gv.StereoDepth = view.stereoDepth;
    gv.Translation = view.translation;
    // One press of a rotate button: a point whose product fails keeps its value.
    const RotationPlane &plane = kRotationPlanes[view.plane];
    const std::optional<Matrix4> m = MakeRotationMatrix(plane.first, plane.second, view.turn);
    check(m.has_value(), "a finite angle in a button's plane gives a matrix");
    TransformAll(gv, *m);
}

// The Render panel's check boxes.
struct PanelFlags {
    bool Stereo = false;
    bool ColorW = false;
    bool Gradient = false;
};

// One frame in the state's view; checks the buffer swap and, with plain
// colours, that every pixel is black, blue, red or their OR.
void drawFrame(GlobalVariables &gv, FrameRenderer &renderer, RasterCanvas (&surfaces)[2], const PanelFlags &flags)
{
    const bool loaded = gv.FileLoaded;
    const bool selectBefore = gv.BufferSelect;
    const size_t screenSize = gv.ScreenPoints.size();
    const size_t stereoSize = gv.StereoScreenPoints.size();
    ViewState shown = ViewOf(gv);
    shown.Stereo = flags.Stereo;
    shown.ColorW = flags.ColorW;
    shown.Gradient = flags.Gradient;
    renderer.RenderScene(gv, shown);
    checkState(gv);
    check(gv.ScreenPoints.size() == screenSize && gv.StereoScreenPoints.size() == stereoSize,
          "the renderer never resizes the screen arrays");
    if (!loaded) {
        check(gv.BufferSelect == selectBefore, "no frame without a loaded file");
        return;
    }
    check(gv.BufferSelect != selectBefore, "each frame swaps the surfaces");
    check(gv.DrawBuffer == (gv.BufferSelect ? 1 : 0), "BufferSelect tells the surface drawn");
    if (flags.ColorW || flags.Gradient)
        return;
    const QImage &image = surfaces[gv.DrawBuffer].image();
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t rgb = row[x] & 0xFFFFFF;
            check((rgb & ~uint32_t{0xFF00FF}) == 0 && (rgb & 0xFF) % 0xFF == 0 && (rgb >> 16) % 0xFF == 0,
                  "plain frames hold only black, blue, red and magenta");
        }
    }
}

GlobalVariables &keptState()
{
    static GlobalVariables *gv = new GlobalVariables;  // never destroyed: outlives every input
    return *gv;
}

// The loader's handling of one text, then what the window does afterwards.
void loadAndDraw(GlobalVariables &gv, std::string_view text, const View &view, const PanelFlags &flags,
                 bool secondFrame)
{
    const Snapshot before(gv);
    CollectingFrontend frontend;
    const ParseOutcome outcome = ParseSceneText(gv, text, frontend);
    checkParse(gv, outcome, text, before, frontend);

    if (outcome == ParseOutcome::ParseNoPoints)
        gv.FileLoaded = false;
    if (outcome == ParseOutcome::ParseOk) {
        gv.FileLoaded = true;
        ResetRotation(gv);
        check(gv.RotatedPoints.size() >= static_cast<size_t>(gv.NumPoints) + 1, "RotatedPoints holds NumPoints + 1");
        check(sameBits(gv.RotatedPoints, Vector4Array(gv.Points.begin(), gv.Points.begin() + gv.NumPoints + 1)),
              "ResetRotation copies the points");
    }
    applyView(gv, view);

    RasterCanvas surfaces[2] = {RasterCanvas(view.width, view.height), RasterCanvas(view.width, view.height)};
    for (RasterCanvas &s : surfaces)
        s.SetPenWidth(view.penWidth);
    FrameRenderer renderer(surfaces[0], surfaces[1]);
    // After a failed parse a frame is drawn only when something else asks for
    // one; the stale RotatedPoints of the earlier scene must not matter.
    drawFrame(gv, renderer, surfaces, flags);
    if (secondFrame)
        drawFrame(gv, renderer, surfaces, flags);
}

// A scene input (see the top).
void fuzzScene(const uint8_t *data, size_t size)
{
    if (size == 0) {
        GlobalVariables gv;
        CollectingFrontend frontend;
        check(ParseSceneText(gv, {}, frontend) == ParseOutcome::ParseNoPoints, "empty text has no points");
        return;
    }
    const uint8_t selector = data[size - 1];
    size_t textSize = size - 1;
    View view;
    if ((selector & 0x80) && textSize >= kParamBytes) {
        textSize -= kParamBytes;
        view = readView(data + textSize, kParamBytes);
    }
    PanelFlags flags;
    flags.Stereo = selector & 0x02;
    flags.ColorW = selector & 0x04;
    flags.Gradient = selector & 0x08;
    const bool secondFrame = selector & 0x10;

    GlobalVariables fresh;
    GlobalVariables &gv = (selector & 0x01) ? keptState() : fresh;
    const std::string_view text(reinterpret_cast<const char *>(data), textSize);
    if (selector & 0x20) {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('\0', start);
            loadAndDraw(gv, text.substr(start, end == std::string_view::npos ? end : end - start), view, flags,
                        secondFrame);
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    } else {
        loadAndDraw(gv, text, view, flags, secondFrame);
    }
    if (!(selector & 0x01))
        keptState() = std::move(fresh);  // the next input may go on from here
}

// Repeat mode (see the top): N copies of the text before the first NUL, then
// the rest, as a scene input.
void fuzzRepeated(const uint8_t *data, size_t size)
{
    const size_t count = size >= 2 ? size_t{data[0]} | size_t{data[1]} << 8 : 0;
    const std::string_view body(reinterpret_cast<const char *>(data) + std::min<size_t>(size, 2),
                                size - std::min<size_t>(size, 2));
    const size_t nul = std::min(body.find('\0'), body.size());
    const std::string_view unit = body.substr(0, nul);
    const std::string_view rest = body.substr(std::min(nul + 1, body.size()));
    std::string text;
    const size_t copies = unit.empty() ? 0 : std::min(count, kMaxRepeatedBytes / unit.size());
    text.reserve(copies * unit.size() + rest.size());
    for (size_t i = 0; i < copies; ++i)
        text += unit;
    text += rest;
    fuzzScene(reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0 && data[0] == kRepeatMode)
        fuzzRepeated(data + 1, size - 1);
    else if (size > 0 && data[0] == kCanvasMode)
        FuzzCanvas(data + 1, size - 1);
    else
        fuzzScene(data, size);
    return 0;
}
