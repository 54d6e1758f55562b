// The OFF family: vertices, then faces as cyclic lists of vertex numbers,
// then (4OFF with four counts) cells as lists of face numbers. A scene keeps
// the vertices, the faces' edges, the faces and the cells.

#include "formats/EdgeSet.h"
#include "formats/SceneReaders.h"

#include <algorithm>

namespace quadralis {

namespace {

constexpr ListRecord kFace{"faces", "face", "vertices", "the face's vertex count", "vertex number", "vertex count"};
constexpr ListRecord kCell{"cells", "cell", "faces", "the cell's face count", "face number", "face count"};

// Each face is kept as it is listed, and the pairs of neighbouring vertices
// (the last back to the first) that are two vertices are its edges, the
// scene's lines, the smaller number first. A face's vertices are taken as
// they are read, and the reading stops at the first edge past what a scene
// holds.
bool readFaces(RecordReader &reader, long long faces, long long vertices, ImportedScene &scene)
{
    EdgeSet edges;
    const auto addEdge = [&](int a, int b) {  // numbered from 1, below the vertex count: 15 bits
        if (a != b)
            edges.add(std::min(a, b) - 1, std::max(a, b) - 1);
        return reader.withinLineLimit(edges.size(), reader.record().number());
    };
    NumberLists &kept = scene.geometry.faces;
    kept.reserve(static_cast<size_t>(std::min(faces, reader.recordsLeft())), 0);
    for (long long k = 0; k < faces; ++k) {
        // The face is kept in place as it is read, numbered as the scene numbers points.
        const auto member = [&](long long v) {
            const int point = static_cast<int>(v + 1);
            const std::span<const int> around = kept.openList();
            const bool ok = around.empty() || addEdge(around.back(), point);
            kept.append(point);
            return ok;
        };
        if (!reader.readList(kFace, k, faces, vertices, member, scene))
            return false;
        const std::span<const int> around = kept.openList();
        if (around.size() > 1 && !addEdge(around.back(), around.front()))
            return false;
        kept.endList();
    }
    scene.geometry.lines = edges.takeLines();
    return true;
}

// Each cell is kept as it is listed, its faces numbered from 1.
bool readCells(RecordReader &reader, long long cells, long long faces, ImportedScene &scene)
{
    NumberLists &kept = scene.geometry.cells;
    kept.reserve(static_cast<size_t>(std::min(cells, reader.recordsLeft())), 0);
    const auto member = [&kept](long long face) {  // below the faces read: they fit memory, and an int
        kept.append(static_cast<int>(face + 1));
        return true;
    };
    for (long long k = 0; k < cells; ++k) {
        if (!reader.readList(kCell, k, cells, faces, member, scene))
            return false;
        kept.endList();
    }
    return true;
}

// V F E [C]: the E is advisory; the faces give the edges.
bool readOff(RecordReader &reader, const FormatHeader &header, bool homogeneous, ImportedScene &scene)
{
    const long long vertices = header.counts[0];
    const long long faces = header.counts[1];
    const long long cells = header.counts.size() > 3 ? header.counts[3] : 0;
    scene.vertices = vertices;
    scene.faces = faces;
    scene.cells = cells;
    if (header.counts[2] != 0)
        scene.headerEdges = header.counts[2];
    const int values = homogeneous ? 4 : header.dimension;
    return reader.readVertices(vertices, values, homogeneous, scene) && readFaces(reader, faces, vertices, scene) &&
           readCells(reader, cells, faces, scene);
}

}  // namespace

bool ReadOffRecords(RecordReader &reader, const FormatHeader &header, ImportedScene &scene)
{
    return readOff(reader, header, false, scene);
}

bool ReadFourOffRecords(RecordReader &reader, const FormatHeader &header, ImportedScene &scene)
{
    // Three counts: the older dialect of 3D points with a homogeneous divisor.
    const bool homogeneous = header.counts.size() == 3;
    if (homogeneous)
        scene.format = "homogeneous 4OFF";
    return readOff(reader, header, homogeneous, scene);
}

}  // namespace quadralis
