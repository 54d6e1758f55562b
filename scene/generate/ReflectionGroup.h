#pragma once
// Four mirrors through the origin of 4-space whose dihedral angles a linear
// Coxeter-Dynkin diagram gives, the reflections in them, and the orbit of
// points under the group they generate.

#include "scene/generate/PointIndex.h"

#include <array>
#include <vector>

namespace quadralis {

// Orders of the branches between nodes 0-1, 1-2 and 2-3: mirrors i and i + 1
// meet at pi / order; 2 means a right angle (no branch). Mirrors two or more
// nodes apart always meet at a right angle.
using BranchOrders = std::array<int, 3>;

// What the mirrors tile: the 3-sphere (a finite group, a polytope),
// Euclidean space or hyperbolic space (infinite groups).
enum class MirrorSpace { Spherical, Euclidean, Hyperbolic };

// Decided from the matrix of the mirrors' normal products (1 on the diagonal,
// -cos(pi / order) between neighbours): positive definite, positive
// semi-definite, or neither, with a tolerance of 1e-9. Orders are 2 to 5.
MirrorSpace SpaceOfMirrors(const BranchOrders &orders);

// Unit normals n0..n3 of the mirrors with n_i . n_j = -cos(pi / order) for
// neighbours and 0 otherwise; n_i has zero coordinates after the i-th
// (a Cholesky factor). Only for orders whose SpaceOfMirrors is Spherical.
std::array<Point4, 4> MirrorNormals(const BranchOrders &orders);

// The reflection of p in the mirror through the origin with unit normal n.
Point4 Reflect(const Point4 &p, const Point4 &n);

// An element of the reflection group: a 4x4 matrix, row-major.
using GroupElement = std::array<double, 16>;
Point4 Apply(const GroupElement &m, const Point4 &p);

struct Orbit {
    PointIndex points;              // the seeds first, then in order of discovery
    std::vector<GroupElement> elements;  // elements[k] maps the seed it was reached from to point k
    std::vector<bool> odd;          // an odd number of `oddMirrors` reflections reaches point k
    // reflected[k][i]: the number of point k's image in mirror i (k itself
    // when it lies on the mirror); -1 for a mirror not among those reflected in.
    std::vector<std::array<int, 4>> reflected;
};

// The points reached from `seeds` by any sequence of reflections in the
// mirrors numbered in `mirrors` (indices into `normals`), breadth first, each
// once (PointIndex's tolerance). A reflection in mirror i flips the parity
// when bit i of `oddMirrors` is set; the parity is only meaningful when the
// mirrors it counts make it a function of the point.
Orbit OrbitOf(const std::array<Point4, 4> &normals, const std::vector<Point4> &seeds, const std::vector<int> &mirrors,
              unsigned oddMirrors = 0);

}  // namespace quadralis
