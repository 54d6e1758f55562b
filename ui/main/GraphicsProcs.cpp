#include "ui/main/GraphicsProcs.h"

#include "geometry/Item.h"
#include "core/NumberText.h"
#include "geometry/PixelMapping.h"

#include <cmath>

namespace quadralis {

int FindPointNear(const GlobalVariables &gv, float x, float y, float surfaceWidth, float surfaceHeight)
{
    const PixelMapping pixels = MapToSurface(surfaceWidth, surfaceHeight, gv.ViewScale);
    const int count = gv.ScreenPoints.size() > static_cast<size_t>(gv.NumPoints) ? gv.NumPoints : 0;
    double best = kReadoutReach;
    int found = 0;
    for (int i = 1; i <= count; ++i) {
        const Vector4 &s = Item(gv.ScreenPoints, i);
        const double dx = x - pixels.X(s.X);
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
        const Vector4 &s = Item(gv.ScreenPoints, found);
        float px = 0;
        float py = 0;
        // A position beyond single precision gets no marker, as a canvas skips it.
        if (MapToSurface(reference.ScaleWidth(), reference.ScaleHeight(), gv.ViewScale).ToPixel(s.X, s.Y, px, py))
            target.Surface(gv.DrawBuffer).Circle(px, py, kMarkerRadius, kPureBlue);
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
