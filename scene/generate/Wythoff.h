#pragma once
// Uniform polytopes of 4-space built from reflection groups: the Wythoff
// construction of a linear Coxeter-Dynkin diagram, and the two convex
// uniform polychora that are no such construction, the snub 24-cell and the
// grand antiprism. All are centred on the origin with circumradius 2.

#include "core/NumberLists.h"
#include "scene/generate/CoxeterDiagram.h"
#include "scene/generate/PointIndex.h"

#include <utility>
#include <vector>

namespace quadralis {

struct Polychoron {
    std::vector<Point4> vertices;           // vertices[0] is the generating point
    std::vector<std::pair<int, int>> edges;  // 0-based vertex numbers, first < second
    NumberLists faces;                       // 2-faces: 0-based vertex numbers in order around each
    NumberLists cells;                       // 3-cells: 0-based face numbers, in increasing order
};

// The vertices are the orbit of the point at distance 1 from each ringed
// mirror and on each other mirror, the edges the orbit of the segments from
// it to its images in the ringed mirrors; then scaled to circumradius 2.
// The k-faces (k = 2, 3): for every k nodes in which each part (nodes joined
// by branches other than 2) holds a ringed node, the orbit of the vertex
// under their mirrors is a k-face, and its images under the whole group are
// the k-faces of that kind, one for each image of its centroid. Lower-
// dimensional figures (a part without a ringed node) get their own: a
// polyhedron is its one cell, a polygon its one face.
// Takes a diagram ReadCoxeterDiagram accepted.
Polychoron WythoffPolychoron(const CoxeterDiagram &diagram);

// The alternation of the truncated 24-cell (x3x4o3o) with the generating
// point placed so that both kinds of edge have one length: 96 vertices,
// 432 edges, 480 faces, 144 cells (those of its convex hull).
Polychoron SnubTwentyFourCell();

// The 600-cell (o5o3o3x) without the vertices of two great decagons in
// completely orthogonal planes: 100 vertices, 500 edges, 720 faces, 320
// cells (those of its convex hull).
Polychoron GrandAntiprism();

}  // namespace quadralis
