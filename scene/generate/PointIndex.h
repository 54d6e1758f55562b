#pragma once
// Points of 4-space stored once: a point within the tolerance of a stored
// one in every coordinate is that point.

#include "geometry/Item.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quadralis {

using Point4 = std::array<double, 4>;

class PointIndex {
public:
    // Two points are one when no coordinate differs by more than this. The
    // generators build at circumradius 2, where rounding leaves about 1e-14
    // and distinct vertices of a polytope lie at least 0.05 apart.
    static constexpr double kTolerance = 1e-9;

    // Points are filed by their coordinates rounded to multiples of this; a
    // coordinate within the tolerance of a cell's edge (an odd multiple of
    // half of it) is looked for in the neighbouring cell as well.
    static constexpr double kCellSize = 1e-3;

    // The number (0-based, in order of adding) of the stored point within
    // the tolerance of p, or -1 when there is none.
    int find(const Point4 &p) const;

    // Stores p and returns its number. The caller has checked find(p) == -1.
    int add(const Point4 &p);

    const std::vector<Point4> &points() const { return points_; }
    int size() const { return static_cast<int>(points_.size()); }
    const Point4 &operator[](int number) const { return Item(points_, number); }

private:
    using Cell = std::array<int64_t, 4>;
    struct CellHash {
        size_t operator()(const Cell &c) const;
    };
    std::vector<Point4> points_;
    std::unordered_multimap<Cell, int, CellHash> cells_;
};

}  // namespace quadralis
