#pragma once
// The 2-faces and 3-cells of polytopes of 4-space, for the generators: the
// cyclic order of a face's vertices, and the faces and cells of a convex
// polytope found from its vertices and edges alone.

#include "core/NumberLists.h"
#include "scene/generate/PointIndex.h"

#include <span>
#include <utility>
#include <vector>

namespace quadralis {

// Faces as cyclic lists of vertex numbers and cells as lists of face
// numbers, all counted from 0.
struct FacesAndCells {
    NumberLists faces;
    NumberLists cells;
};

// The lists with every number one more: as a scene numbers its points and faces.
NumberLists NumberedFromOne(const NumberLists &lists);

// Puts `face`, vertex numbers into `vertices` of a convex polygon (points of
// one plane), in the order around it: by their angle about the centroid.
void OrderAroundCentroid(std::vector<int> &face, const std::vector<Point4> &vertices);

// The average of the vertices numbered in `numbers`.
Point4 Centroid(const std::vector<Point4> &vertices, std::span<const int> numbers);

// The facets of the convex hull of `vertices`, which must span 4-space and
// all be vertices of it, joined by `edges` (0-based pairs) as its edges:
// each facet is the set of vertices on a hyperplane through a vertex and
// three of its edges with no vertex beyond it, and each 2-face of a facet
// likewise the set on a plane through a vertex and two of the facet's edges
// in its hyperplane. Faces are numbered in the order they are met, and every
// face lies in exactly two cells.
FacesAndCells ConvexFacesAndCells(const std::vector<Point4> &vertices, const std::vector<std::pair<int, int>> &edges);

}  // namespace quadralis
