#pragma once
// A curve on 0..1 as a polyline: pieces halved, level by level, until each is
// flat enough or cannot be seen, within a budget of pieces. The renderer
// draws a curved line's image this way in pixels, the OBJ export writes its
// shadow this way in scene units.

#include "geometry/Vector4.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quadralis {

// The distance from m to the segment a..b, in X, Y and Z (W is not read):
// what a flatness test measures.
inline double DistanceToSegment(const Vector4 &m, const Vector4 &a, const Vector4 &b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
    const double squared = dx * dx + dy * dy + dz * dz;
    const double t = squared > 0 ? std::clamp(((m.X - a.X) * dx + (m.Y - a.Y) * dy + (m.Z - a.Z) * dz) / squared,
                                              0.0, 1.0)
                                 : 0.0;
    const double ex = m.X - (a.X + t * dx), ey = m.Y - (a.Y + t * dy), ez = m.Z - (a.Z + t * dz);
    return std::sqrt(ex * ex + ey * ey + ez * ez);
}

// The same in a plane, for (mx, my) and the segment (ax, ay)..(bx, by): the
// same value as above for points with Z = 0.
inline double DistanceToSegment(double mx, double my, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double squared = dx * dx + dy * dy;
    const double t = squared > 0 ? std::clamp(((mx - ax) * dx + (my - ay) * dy) / squared, 0.0, 1.0) : 0.0;
    const double ex = mx - (ax + t * dx), ey = my - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

template <class Point>
struct CurveSample {
    double t = 0;
    Point at{};
};

// A curve on 0..1 halved into a polyline, with lists kept from one curve to
// the next (so that a frame of many curves asks for memory once).
template <class Point>
class CurveSubdivider {
public:
    // Samples of the curve from t = 0 (`start`) to t = 1 (`end`), in order: at
    // most maxPieces + 1 of them, in samples().
    //   eval(t, near, far, point): the curve at t, halfway between the
    //     samples near and far; false where it cannot be had (the pole of the
    //     stereographic stage), with `point` still holding what halving
    //     towards it needs. The polyline then ends at the last sample before
    //     that t, short of `end`.
    //   offChord(a, m, b): how far m, the curve at the middle of the piece's
    //     t, lies from the chord a..b.
    //   matters(a, m, b): whether the piece through a, m and b can be seen at
    //     all; one that cannot is kept as its chord.
    // A piece whose middle lies within `tolerance` of its chord is its chord.
    // For a curve that bends evenly, as an arc does, the chord of a piece
    // lies four times as far from the curve as the chords of its halves, so
    // a middle within 4 `tolerance` gives the two chords through it; a piece
    // farther off is halved, while the budget lasts, and so is a piece out of
    // sight of none. Pieces are taken from the start on (a curve that needs
    // more than the budget is finer towards its start). A piece towards a t
    // where the curve cannot be had is halved towards it while its near end
    // can be seen. Each evaluation halves a piece or settles it: the work is
    // linear in the pieces.
    template <class Eval, class OffChord, class Matters>
    const std::vector<CurveSample<Point>> &Subdivide(const Point &start, const Point &end, int maxPieces,
                                                     double tolerance, Eval &&eval, OffChord &&offChord,
                                                     Matters &&matters);

    const std::vector<CurveSample<Point>> &samples() const { return out_; }

private:
    struct Node {
        CurveSample<Point> sample;
        bool ok = true;  // the curve could be had here
    };
    std::vector<CurveSample<Point>> out_;
    // The far ends of the pieces still to do, the nearest last; only the
    // first (farthest) may lack the curve.
    std::vector<Node> pending_;
};

template <class Point>
template <class Eval, class OffChord, class Matters>
const std::vector<CurveSample<Point>> &CurveSubdivider<Point>::Subdivide(const Point &start, const Point &end,
                                                                          int maxPieces, double tolerance,
                                                                          Eval &&eval, OffChord &&offChord,
                                                                          Matters &&matters)
{
    std::vector<CurveSample<Point>> &out = out_;
    std::vector<Node> &pending = pending_;
    out.clear();
    out.push_back(CurveSample<Point>{0, start});
    pending.clear();
    pending.push_back(Node{{1, end}});
    while (!pending.empty()) {
        const CurveSample<Point> &near = out.back();
        const Node &far = pending.back();  // used before pending changes
        const int pieces = static_cast<int>(out.size() - 1 + pending.size());
        Node middle{{(near.t + far.sample.t) / 2, Point{}}};
        const bool room = pieces < maxPieces && middle.sample.t > near.t && middle.sample.t < far.sample.t;
        if (!far.ok) {
            // Towards a t where the curve cannot be had: closer while the near end can be seen.
            if (!room || !matters(near.at, near.at, near.at))
                break;
            middle.ok = eval(middle.sample.t, near.at, far.sample.at, middle.sample.at);
            if (middle.ok)
                pending.push_back(middle);
            else
                pending.back() = middle;
            continue;
        }
        if (room) {
            middle.ok = eval(middle.sample.t, near.at, far.sample.at, middle.sample.at);
            if (!middle.ok) {
                // What lies beyond it is not drawn.
                pending.assign(1, middle);
                continue;
            }
            const double off = offChord(near.at, middle.sample.at, far.sample.at);
            const bool seen = matters(near.at, middle.sample.at, far.sample.at);
            if (off > 4 * tolerance && seen) {
                pending.push_back(middle);
                continue;
            }
            if (off > tolerance && seen)
                out.push_back(middle.sample);  // through its middle
        }
        out.push_back(far.sample);
        pending.pop_back();
    }
    return out;
}

}  // namespace quadralis
