#pragma once
// The view's projection: a point of the scene to a position in projection
// units. The one home of that arithmetic; the renderer draws its result and
// the OBJ export writes its first stage.
//
// To add a mode: give ProjectionMode a value, ProjectMovedPointIn a branch
// for it and ProjectMovedPoint a case. A branch takes the moved point (the
// scene's point plus the translation) through two stages and reports how far
// it got:
//   - 4D to 3D: the moved point becomes `shadow`, a 3D point with W = 0 (what
//     the OBJ export writes): ProjectionReach::Shadow;
//   - 3D to 2D: the shadow becomes `first`, X and Y in projection units
//     (what the renderer maps to pixels, see PixelMapping.h), and, when a
//     second-view turn is given, the turned shadow becomes `second`:
//     ProjectionReach::Picture.
// A stage that fails stops there; the fields of the stages not reached hold
// nothing of use. Every mode keeps the failures of the math it uses (a
// result that is not finite fails).
//
// A mode whose first stage bends straight lines (CurvedLines) draws a line as
// the image of a curve between its ends' moved points (LineCurve) instead of
// the chord between their pictures. That image has no point where the curve
// reaches the pole, and jumps where it passes the plane of the Z camera
// (the depth of ProjectedPoint changes sign): the line ends at either.

#include "geometry/MathProcs.h"
#include "geometry/Vector4.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace quadralis {

// How the scene is projected from 4D to 3D; the second stage follows.
enum class ProjectionMode {
    Perspective,    // along W towards the camera at zoomW, then along Z at zoomZ with the moved point's Z
    Orthographic,   // W dropped; then along Z at zoomZ with the shadow's own Z
    Stereographic,  // from the pole of the point's 3-sphere onto W = 0; then along Z as orthographic
};

// How the second picture of a stereo pair is made and shown. Every mode
// turns the second view by the stereo depth about the vertical axis.
enum class StereoMode {
    RedBlue,    // red over the blue first view, on the whole surface
    Parallel,   // side by side: the second view (the left eye's) left, the first right
    CrossEyed,  // side by side: the first view left, the second right
};

// The numbers a projection needs.
struct Projection {
    ProjectionMode mode = ProjectionMode::Perspective;
    Vector4 translation;  // added to every point before the stages
    double zoomZ = 0;     // camera distance of the 3D-to-2D stage
    double zoomW = 0;     // camera distance of the perspective 4D-to-3D stage
};

// One point's way through the stages.
struct ProjectedPoint {
    Vector4 moved;   // the point plus the translation
    Vector4 shadow;  // after the 4D-to-3D stage (W = 0)
    Vector4 first;   // the first view: X and Y in projection units
    Vector4 second;  // the second view; without a second-view turn, the shadow itself
    // What each view's 3D-to-2D stage divides by, zoomZ plus a Z: at or below
    // 0 the point lies behind that camera (and is drawn mirrored).
    double firstDepth = 0;
    double secondDepth = 0;
};

// How far a point got.
enum class ProjectionReach { Nothing, Shadow, Picture };

// Projects `point` (as turned, before the translation); `secondTurn` (null:
// no second view) turns the shadow for the second view. Fills `out` up to the
// reach it returns (`moved` whenever the reach is not Nothing).
inline ProjectionReach ProjectPoint(const Vector4 &point, const Projection &projection, const Matrix4 *secondTurn,
                                    ProjectedPoint &out);

// The same for a point already moved by the translation.
inline ProjectionReach ProjectMovedPoint(const Vector4 &moved, const Projection &projection,
                                         const Matrix4 *secondTurn, ProjectedPoint &out);

// ProjectPoint and ProjectMovedPoint for projection.mode == Mode, bit for bit,
// for a loop over many points in one mode (no choice of mode per point).
template <ProjectionMode Mode>
inline ProjectionReach ProjectPointIn(const Vector4 &point, const Projection &projection, const Matrix4 *secondTurn,
                                      ProjectedPoint &out);
template <ProjectionMode Mode>
inline ProjectionReach ProjectMovedPointIn(const Vector4 &moved, const Projection &projection,
                                           const Matrix4 *secondTurn, ProjectedPoint &out);

// Whether `mode` draws a line as the image of its LineCurve.
constexpr bool CurvedLines(ProjectionMode mode)
{
    return mode == ProjectionMode::Stereographic;
}

// The stereographic first stage: for the moved point p with r = |p|,
// (p.X, p.Y, p.Z) * r / (r - p.W), W = 0. nullopt at the centre (r = 0), at
// the pole (r - p.W <= 1e-9 r) and when a result is not finite.
inline std::optional<Vector4> StereographicShadow(const Vector4 &moved);

// The stereographic first view of the point `radius` times the unit vector
// `direction`, X and Y in projection units, and whether it lies in front of
// the Z camera: ProjectMovedPoint's `first` and the sign of its `firstDepth`
// in that mode, in one division. With u = direction and d = 1 - u.W, the
// shadow is u.XYZ radius / d and the second stage's divisor
// zoomZ + shadow.Z = q / d, q = zoomZ d + u.Z radius, so X = u.X radius
// zoomZ / q. Fails at the pole (d <= 1e-9), on the Z camera's plane (q = 0)
// and where a result is not finite.
inline bool StereographicFirstView(const Vector4 &direction, double radius, double zoomZ, double &x, double &y,
                                   bool &inFront);

// The curve a line follows before the stereographic stage, between the moved
// points of its ends: their directions from the centre joined along the great
// circle (spherical interpolation), the distance from the centre running
// linearly between theirs. For the edge of a polytope on one 3-sphere it is
// that edge pushed onto the sphere, a circular arc, and its image a circle's
// arc. It is walked by halving: the point halfway (in the curve's parameter)
// between two of its points has the normalised sum of their directions and
// the mean of their distances, exactly as spherical interpolation gives it,
// without a sine or cosine.
class LineCurve {
public:
    // Ends whose directions are within this of opposite are joined straight.
    static constexpr double kOppositeTolerance = 1e-9;

    // A point of the curve: a unit direction and the distance from the centre.
    struct Point {
        Vector4 direction;
        double radius = 0;
        Vector4 Moved() const
        {
            return Vector4{direction.X * radius, direction.Y * radius, direction.Z * radius, direction.W * radius};
        }
    };

    // The curve from `from` to `to`, or nullopt where the line is drawn as its
    // chord: the ends' directions opposite (within kOppositeTolerance), the
    // same (the line runs radially, and its image is straight), or an end at
    // the centre (where it fails to project anyway).
    static std::optional<LineCurve> Between(const Vector4 &from, const Vector4 &to);

    Point Start() const { return start_; }
    Point End() const { return end_; }
    // The point halfway between two points of the curve.
    static Point Halfway(const Point &a, const Point &b);

    // Halfway for the points of one curve met by halving: the sum of two
    // directions has a length that depends on how far apart (in the curve's
    // parameter) they lie alone, so it is worked out once for each such
    // distance, a power of two.
    class Halving {
    public:
        Point Halfway(const Point &a, double ta, const Point &b, double tb);

    private:
        static constexpr int kDepths = 64;
        double inverse_[kDepths];  // 1 / the length of the sum, 2^-depth apart
        uint64_t known_ = 0;       // bit d: inverse_[d] worked out
    };

private:
    LineCurve() = default;
    Point start_;
    Point end_;
};

// A point of a line's curve with its image (in pixels, or the shadow): what
// a polyline of the curve is made of.
struct CurveImagePoint {
    LineCurve::Point curve;
    Vector4 image;
};

// Definitions, inline: the renderer calls these for every point of every frame.

namespace projection_detail {

inline double dot(const Vector4 &a, const Vector4 &b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W;
}

inline double length(const Vector4 &v)
{
    return std::sqrt(dot(v, v));
}

inline Vector4 scaled(const Vector4 &v, double f)
{
    return Vector4{v.X * f, v.Y * f, v.Z * f, v.W * f};
}

// The second view of the shadow, or nothing: turned by `secondTurn` and
// divided along Z with `depth` (nullopt: the turned point's own Z).
inline bool secondView(const Vector4 &shadow, const Projection &projection, const Matrix4 *secondTurn,
                       std::optional<double> depth, ProjectedPoint &out)
{
    if (!secondTurn) {
        out.second = shadow;
        out.secondDepth = out.firstDepth;
        return true;
    }
    const std::optional<Vector4> turned = TransformVector(shadow, *secondTurn);
    if (!turned)
        return false;
    const double divisor = depth ? *depth : projection.zoomZ + turned->Z;
    const std::optional<Vector4> second = CollapseVector(*turned, 2, projection.zoomZ, divisor);
    if (!second)
        return false;
    out.second = *second;
    out.secondDepth = divisor;
    return true;
}

// The perspective stages: X, Y and Z times zoomW / (zoomW + W) (W = 0), then
// X and Y times zoomZ / (zoomZ + Z), where Z is the moved point's, taken
// before the first stage, in both views. Each collapse is TransformVector with
// MakeCollapseMatrix, bit for bit, without the matrix.
inline ProjectionReach perspective(const Vector4 &moved, const Projection &projection, const Matrix4 *secondTurn,
                                   ProjectedPoint &out)
{
    const std::optional<Vector4> shadow = CollapseVector(moved, 3, projection.zoomW, moved.W + projection.zoomW);
    if (!shadow)
        return ProjectionReach::Nothing;
    out.shadow = *shadow;
    const double depth = projection.zoomZ + moved.Z;
    const std::optional<Vector4> first = CollapseVector(*shadow, 2, projection.zoomZ, depth);
    if (!first)
        return ProjectionReach::Shadow;
    out.first = *first;
    out.firstDepth = depth;
    return secondView(*shadow, projection, secondTurn, depth, out) ? ProjectionReach::Picture
                                                                   : ProjectionReach::Shadow;
}

// The second stage of the modes that hand it a 3D point as a camera sees it:
// X and Y times zoomZ / (zoomZ + Z) with the shadow's own Z (the second
// view: the Z of its own turned point).
inline ProjectionReach fromShadow(const Vector4 &shadow, const Projection &projection, const Matrix4 *secondTurn,
                                  ProjectedPoint &out)
{
    out.shadow = shadow;
    const double depth = projection.zoomZ + shadow.Z;
    const std::optional<Vector4> first = CollapseVector(shadow, 2, projection.zoomZ, depth);
    if (!first)
        return ProjectionReach::Shadow;
    out.first = *first;
    out.firstDepth = depth;
    return secondView(shadow, projection, secondTurn, std::nullopt, out) ? ProjectionReach::Picture
                                                                         : ProjectionReach::Shadow;
}

}  // namespace projection_detail

inline std::optional<Vector4> StereographicShadow(const Vector4 &moved)
{
    const double r = projection_detail::length(moved);
    const double below = r - moved.W;
    if (!(r > 0) || !std::isfinite(r) || !(below > 1e-9 * r))
        return std::nullopt;
    const double f = r / below;
    const Vector4 shadow{moved.X * f, moved.Y * f, moved.Z * f, 0};
    if (!math_detail::finite(shadow))
        return std::nullopt;
    return shadow;
}

inline bool StereographicFirstView(const Vector4 &direction, double radius, double zoomZ, double &x, double &y,
                                   bool &inFront)
{
    const double d = 1 - direction.W;
    if (!(d > 1e-9))
        return false;
    const double q = zoomZ * d + direction.Z * radius;
    const double f = radius * zoomZ / q;
    x = direction.X * f;
    y = direction.Y * f;
    inFront = q > 0;
    return std::isfinite(x) && std::isfinite(y) && q != 0;
}

template <ProjectionMode Mode>
inline ProjectionReach ProjectMovedPointIn(const Vector4 &moved, const Projection &projection,
                                           const Matrix4 *secondTurn, ProjectedPoint &out)
{
    out.moved = moved;
    if constexpr (Mode == ProjectionMode::Perspective) {
        return projection_detail::perspective(moved, projection, secondTurn, out);
    } else if constexpr (Mode == ProjectionMode::Orthographic) {
        return projection_detail::fromShadow(Vector4{moved.X, moved.Y, moved.Z, 0}, projection, secondTurn, out);
    } else {
        if (const std::optional<Vector4> shadow = StereographicShadow(moved))
            return projection_detail::fromShadow(*shadow, projection, secondTurn, out);
        return ProjectionReach::Nothing;
    }
}

inline ProjectionReach ProjectMovedPoint(const Vector4 &moved, const Projection &projection,
                                         const Matrix4 *secondTurn, ProjectedPoint &out)
{
    switch (projection.mode) {
    case ProjectionMode::Perspective:
        return ProjectMovedPointIn<ProjectionMode::Perspective>(moved, projection, secondTurn, out);
    case ProjectionMode::Orthographic:
        return ProjectMovedPointIn<ProjectionMode::Orthographic>(moved, projection, secondTurn, out);
    case ProjectionMode::Stereographic:
        return ProjectMovedPointIn<ProjectionMode::Stereographic>(moved, projection, secondTurn, out);
    }
    out.moved = moved;
    return ProjectionReach::Nothing;
}

template <ProjectionMode Mode>
inline ProjectionReach ProjectPointIn(const Vector4 &point, const Projection &projection, const Matrix4 *secondTurn,
                                      ProjectedPoint &out)
{
    const std::optional<Vector4> moved = AddVectors(point, projection.translation);
    if (!moved)
        return ProjectionReach::Nothing;
    return ProjectMovedPointIn<Mode>(*moved, projection, secondTurn, out);
}

inline ProjectionReach ProjectPoint(const Vector4 &point, const Projection &projection, const Matrix4 *secondTurn,
                                    ProjectedPoint &out)
{
    const std::optional<Vector4> moved = AddVectors(point, projection.translation);
    if (!moved)
        return ProjectionReach::Nothing;
    return ProjectMovedPoint(*moved, projection, secondTurn, out);
}

inline std::optional<LineCurve> LineCurve::Between(const Vector4 &from, const Vector4 &to)
{
    using namespace projection_detail;
    const double fromRadius = length(from);
    const double toRadius = length(to);
    if (!(fromRadius > 0) || !(toRadius > 0) || !std::isfinite(fromRadius) || !std::isfinite(toRadius))
        return std::nullopt;
    const Vector4 a = scaled(from, 1 / fromRadius);
    const Vector4 b = scaled(to, 1 / toRadius);
    const Vector4 sum{a.X + b.X, a.Y + b.Y, a.Z + b.Z, a.W + b.W};
    if (dot(sum, sum) <= kOppositeTolerance * kOppositeTolerance)
        return std::nullopt;
    const Vector4 difference{b.X - a.X, b.Y - a.Y, b.Z - a.Z, b.W - a.W};
    if (!(dot(difference, difference) > 1e-24))  // the same direction, within 1e-12
        return std::nullopt;
    LineCurve curve;
    curve.start_ = Point{a, fromRadius};
    curve.end_ = Point{b, toRadius};
    return curve;
}

inline LineCurve::Point LineCurve::Halfway(const Point &a, const Point &b)
{
    using namespace projection_detail;
    const Vector4 sum{a.direction.X + b.direction.X, a.direction.Y + b.direction.Y, a.direction.Z + b.direction.Z,
                      a.direction.W + b.direction.W};
    return Point{scaled(sum, 1 / length(sum)), (a.radius + b.radius) / 2};
}

inline LineCurve::Point LineCurve::Halving::Halfway(const Point &a, double ta, const Point &b, double tb)
{
    using namespace projection_detail;
    // apart = 2^-depth: the bits of a power of two are its exponent alone.
    const uint64_t bits = std::bit_cast<uint64_t>(tb - ta);
    const int depth = 1023 - static_cast<int>(bits >> 52);
    if ((bits & ((uint64_t{1} << 52) - 1)) != 0 || depth < 0 || depth >= kDepths)
        return LineCurve::Halfway(a, b);
    const Vector4 sum{a.direction.X + b.direction.X, a.direction.Y + b.direction.Y, a.direction.Z + b.direction.Z,
                      a.direction.W + b.direction.W};
    const uint64_t bit = uint64_t{1} << depth;
    if (!(known_ & bit)) {
        inverse_[depth] = 1 / length(sum);
        known_ |= bit;
    }
    return Point{scaled(sum, inverse_[depth]), (a.radius + b.radius) / 2};
}

}  // namespace quadralis
