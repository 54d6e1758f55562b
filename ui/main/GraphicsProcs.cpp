#include "ui/main/GraphicsProcs.h"

#include "geometry/Item.h"
#include "core/NumberText.h"
#include "geometry/PixelMapping.h"

#include <cmath>

namespace quadralis {

namespace {

// The view the readout works on and where it was drawn: the first view on
// the whole surface, or side by side the left half's view in the left half.
struct ReadoutView {
    const Vector4Array &positions;  // ScreenPoints or StereoScreenPoints
    int view;
    SurfacePart part;
    PixelMapping pixels;
};

ReadoutView readoutView(const GlobalVariables &gv, float surfaceWidth, float surfaceHeight)
{
    const ViewPlacement &drawn = gv.ViewsDrawn;
    if (!drawn.sideBySide)
        return ReadoutView{gv.ScreenPoints, 0, SurfacePart{0, static_cast<int>(surfaceWidth)},
                           MapToSurface(surfaceWidth, surfaceHeight, gv.ViewScale)};
    const int view = drawn.leftView;
    const SurfacePart part = Item(drawn.parts, view);
    return ReadoutView{view == 0 ? gv.ScreenPoints : gv.StereoScreenPoints, view, part,
                       MapToSurface(static_cast<float>(part.width), surfaceHeight, gv.ViewScale)};
}

}  // namespace

int FindPointNear(const GlobalVariables &gv, float x, float y, float surfaceWidth, float surfaceHeight)
{
    const ReadoutView readout = readoutView(gv, surfaceWidth, surfaceHeight);
    const PixelMapping &pixels = readout.pixels;
    if (gv.ViewsDrawn.sideBySide && !(x >= readout.part.left && x < readout.part.left + readout.part.width))
        return 0;  // side by side the readout works in the left half alone
    const double partX = static_cast<double>(x) - readout.part.left;
    const int count = readout.positions.size() > static_cast<size_t>(gv.NumPoints) ? gv.NumPoints : 0;
    double best = kReadoutReach;
    int found = 0;
    for (int i = 1; i <= count; ++i) {
        const Vector4 &s = Item(readout.positions, i);
        const double dx = partX - pixels.X(s.X);
        const double dy = y - pixels.Y(s.Y);
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
            found = i;
            best = d;
        }
    }
    return found;
}

std::string PointReadoutText(int number, const Vector4 &p)
{
    return "Point " + SignedForm(number) + " [ " + SignedForm(p.X) + ", " + SignedForm(p.Y) + ", " +
           SignedForm(p.Z) + ", " + SignedForm(p.W) + "]";
}

void UpdatePointReadout(GlobalVariables &gv, float x, float y, ReadoutTarget &target)
{
    Canvas &reference = target.Surface(1);
    const int found = FindPointNear(gv, x, y, reference.ScaleWidth(), reference.ScaleHeight());
    if (found != 0 && (!gv.HoverShown || found != gv.HoverPoint)) {
        gv.HoverShown = true;
        target.RenderScene();
        const ReadoutView readout = readoutView(gv, reference.ScaleWidth(), reference.ScaleHeight());
        const Vector4 &s = Item(readout.positions, found);
        float px = 0;
        float py = 0;
        // A position beyond single precision gets no marker, as a canvas skips it.
        if (readout.pixels.ToPixel(s.X, s.Y, px, py)) {
            Canvas &front = target.Surface(gv.DrawBuffer);
            Canvas &marked = gv.ViewsDrawn.sideBySide ? front.Part(readout.view, readout.part.left, readout.part.width)
                                                      : front;
            marked.Circle(px, py, kMarkerRadius, kPureBlue);
        }
        const Vector4 loaded =
            static_cast<size_t>(found) < gv.Points.size() ? Item(gv.Points, found) : Vector4{};
        target.SetStatus(PointReadoutText(found, loaded));
        gv.HoverPoint = found;
    } else if (found == 0 && gv.HoverShown) {
        target.SetStatus(std::string());
        target.RenderScene();
        gv.HoverShown = false;
    }
}

void ForgetPointReadout(GlobalVariables &gv, ReadoutTarget &target, bool redrawMarker)
{
    target.SetStatus(std::string());
    const bool markerShown = gv.HoverShown;
    gv.HoverShown = false;
    gv.HoverPoint = 0;
    if (markerShown && redrawMarker)
        target.RenderScene();
}

}  // namespace quadralis
