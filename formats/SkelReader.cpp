// The SKEL family: vertices, then polylines "n v0 ... v(n-1) [colour]", each
// giving the n - 1 lines between its neighbouring vertices.

#include "formats/SceneReaders.h"

namespace quadralis {

namespace {

constexpr ListRecord kPolyline{"polylines",   "polyline",      "vertices",
                               "the polyline's vertex count", "vertex number", "vertex count"};

}  // namespace

bool ReadSkelRecords(RecordReader &reader, const FormatHeader &header, ImportedScene &scene)
{
    const long long vertices = header.counts[0];
    const long long polylines = header.counts[1];
    scene.vertices = vertices;
    scene.polylines = polylines;
    if (!reader.readVertices(vertices, header.dimension, false, scene))
        return false;
    // A polyline names its lines: each step is one, as it is listed, in its
    // direction, a step that comes again and a step from a vertex to itself
    // too, so that a scene written as nSKEL reads back line for line.
    std::vector<std::pair<int, int>> &lines = scene.geometry.lines;
    for (long long k = 0; k < polylines; ++k) {
        long long previous = -1;
        const auto member = [&](long long v) {
            if (previous >= 0)  // both below the vertex count: 15 bits
                lines.emplace_back(static_cast<int>(previous) + 1, static_cast<int>(v) + 1);
            previous = v;
            return reader.withinLineLimit(lines.size(), reader.record().number());
        };
        if (!reader.readList(kPolyline, k, polylines, vertices, member, scene))
            return false;
    }
    return true;
}

}  // namespace quadralis
