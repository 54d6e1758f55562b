#pragma once
// The cross-section of a scene by a hyperplane of the view's frame: where the
// turned points, moved by the view's translation, have coordinate `axis`
// equal to `depth`. Each face that crosses the hyperplane gives a segment,
// each cell that crosses it the polygon those segments bound, and a face or
// cell lying in it is its own piece of the section; together, for a convex
// polytope, a closed polyhedron, or the vertex, edge or face where the
// hyperplane only touches it.

#include "core/GlobalVariables.h"
#include "core/NumberLists.h"
#include "geometry/Vector4.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quadralis {

// Where the hyperplane lies: coordinate `axis` (0 X, 1 Y, 2 Z, 3 W) of the
// moved point equals `depth`.
struct SectionPlane {
    int axis = 3;
    double depth = 0;
    friend bool operator==(const SectionPlane &, const SectionPlane &) = default;
};

// The section polyhedron.
struct CrossSection {
    // Its vertices, in the frame of the turned points (before the
    // translation), each exactly on the hyperplane.
    std::vector<Vector4> points;
    std::vector<std::pair<int, int>> edges;  // 0-based point numbers, each pair once
    NumberLists faces;                       // 0-based point numbers, in order around each polygon
};

// Cuts scenes, keeping its working memory from one cut to the next so that a
// cut allocates nothing once it has met a scene of that size.
class SectionCutter {
public:
    // The section of the scene of `gv` (RotatedPoints 1..NumPoints, Faces,
    // Cells) moved by `translation`. A vertex within 1e-9 (relative to the
    // largest coordinate along the axis, at least 1) of the hyperplane lies on
    // it. Faces or cells naming points or faces out of range are passed over.
    // The result stays valid until the next cut.
    const CrossSection &cut(const GlobalVariables &gv, const Vector4 &translation, const SectionPlane &plane);

private:
    int vertexPoint(int vertex);
    int edgePoint(int a, int b);
    void addEdge(int a, int b);
    void addFace(const std::vector<int> &polygon);
    bool chainCell();

    CrossSection section_;
    const GlobalVariables *gv_ = nullptr;
    std::vector<double> offset_;       // each point's signed distance from the hyperplane
    std::vector<signed char> side_;    // -1, 0 (on it), +1
    std::vector<int> pointOfVertex_;   // the section point of a vertex on it, valid where stamped
    std::vector<uint32_t> vertexStamp_;
    std::unordered_map<uint64_t, int> pointOfEdge_;  // a crossing edge's section point
    std::unordered_map<uint64_t, int> edgeSeen_;     // the section's edges, by their ends
    std::unordered_map<uint64_t, int> faceSeen_;     // its faces, by their three smallest points
    struct FaceCut {
        int a = -1, b = -1;  // the segment's ends; a < 0: none
        bool inPlane = false;
    };
    std::vector<FaceCut> faceCut_;     // each face's cut, valid where stamped
    std::vector<uint32_t> faceStamp_;
    uint32_t stamp_ = 0;
    Vector4 translation_;
    SectionPlane plane_;
    // Scratch.
    std::vector<int> around_;
    std::vector<std::pair<int, int>> segments_;
    std::vector<int> polygon_;
    std::vector<bool> usedSegment_;
};

// The section's own coordinates of a point of it: the other three axes of
// the moved point, in order (X, Y, Z when the axis is W; Y, Z, W when it is X).
Vector4 SectionCoordinates(const Vector4 &point, const Vector4 &translation, int axis);

}  // namespace quadralis
