#pragma once
// The point readout: marks the point under the mouse and names it.

#include "render/Canvas.h"
#include "core/GlobalVariables.h"

#include <string>

namespace quadralis {

// What the readout needs of the window.
class ReadoutTarget {
public:
    virtual ~ReadoutTarget() = default;
    virtual void RenderScene() = 0;
    virtual Canvas &Surface(int index) = 0;  // picDisp(index)
    virtual void SetStatus(const std::string &text) = 0;  // lblStatus
};

inline constexpr double kReadoutReach = 5;   // pixels, strictly nearer counts
inline constexpr float kMarkerRadius = 7;

// Finds the point strictly nearer than 5 pixels to (x, y) (the nearest, the
// lowest number among equals); 0 when there is none. It looks where the
// latest frame drew the view it reads (ViewsDrawn): the first view on the
// whole surface, or side by side the left half's view, in the left half alone.
int FindPointNear(const GlobalVariables &gv, float x, float y, float surfaceWidth, float surfaceHeight);

// The status text of a point: "Point  3 [  1, -1,  .5,  0]".
std::string PointReadoutText(int number, const Vector4 &point);

// Redraws and marks a newly found point with a blue circle (side by side, in
// the left half) and shows its loaded coordinates; clears the status and redraws once when the cursor
// leaves all points; otherwise draws nothing.
void UpdatePointReadout(GlobalVariables &gv, float x, float y, ReadoutTarget &target);

// Forgets the marked point, so that it is marked and named again when the
// cursor comes back to it: the status is emptied and, with `redrawMarker`,
// a marker on show is drawn away by a new frame (a new scene's first frame
// does that anyway).
void ForgetPointReadout(GlobalVariables &gv, ReadoutTarget &target, bool redrawMarker);

}  // namespace quadralis
