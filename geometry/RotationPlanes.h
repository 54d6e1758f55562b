#pragma once
// The six rotation planes: the one table that the rotate buttons' captions and
// steps, the drag, the command line and the tests read.

#include <string_view>

namespace quadralis {

// A plane as passed to MakeRotationMatrix(first, second, angle). The order of
// the two axes sets the sense: first' = cos * first + sin * second.
struct RotationPlane {
    const char *caption;
    int first;
    int second;
};

inline constexpr int kRotationPlaneCount = 6;

// The planes of the rotate buttons cmdRotate(0..5), in button order.
inline constexpr RotationPlane kRotationPlanes[kRotationPlaneCount] = {
    {"XY", 0, 1}, {"YZ", 1, 2}, {"XZ", 2, 0}, {"XW", 3, 0}, {"YW", 3, 1}, {"ZW", 3, 2},
};

// The plane with this caption; a caption that is not in the table does not
// compile where the call is a constant expression (and throws elsewhere).
constexpr const RotationPlane &PlaneCaptioned(std::string_view caption)
{
    for (const RotationPlane &plane : kRotationPlanes)
        if (caption == plane.caption)
            return plane;
    throw "no rotation plane has this caption";
}

// The plane with its lower axis first (X-Z as 0, 2): the sense in which the
// drag turns, the opposite of the buttons' in XZ, XW, YW and ZW.
constexpr RotationPlane LowerAxisFirst(const RotationPlane &plane)
{
    return plane.first < plane.second ? plane : RotationPlane{plane.caption, plane.second, plane.first};
}

}  // namespace quadralis
