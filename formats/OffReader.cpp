// The OFF family: vertices, then faces as cyclic lists of vertex numbers,
// then (4OFF with four counts) cells as lists of face numbers. A scene keeps
// the vertices, the faces' edges, the faces and the cells.

#include "formats/EdgeSet.h"
#include "formats/SceneReaders.h"

namespace quadralis {

namespace {

constexpr ListRecord kFace{"faces", "face", "vertices", "the face's vertex count", "vertex number", "vertex count"};
constexpr ListRecord kCell{"cells", "cell", "faces", "the cell's face count", "face number", "face count"};

// A list of 0-based numbers read from the file as the scene numbers them, from 1.
void keepList(const std::vector<long long> &read, std::vector<int> &numbers, NumberLists &lists)
{
    numbers.clear();
    for (const long long number : read)  // each below a count the reader holds in memory
        numbers.push_back(static_cast<int>(number + 1));
    lists.add(numbers);
}

// Each face is kept as it is listed, and its edges are the scene's lines.
bool readFaces(RecordReader &reader, long long faces, long long vertices, ImportedScene &scene)
{
    EdgeSet edges;
    std::vector<long long> around;
    std::vector<int> numbers;
    for (long long k = 0; k < faces; ++k) {
        if (!reader.readList(kFace, k, faces, vertices, around, scene))
            return false;
        keepList(around, numbers, scene.geometry.faces);
        edges.addFace(numbers);
    }
    scene.geometry.lines = edges.takeLines();
    return true;
}

bool readCells(RecordReader &reader, long long cells, long long faces, ImportedScene &scene)
{
    std::vector<long long> sides;
    std::vector<int> numbers;
    for (long long k = 0; k < cells; ++k) {
        if (!reader.readList(kCell, k, cells, faces, sides, scene))
            return false;
        keepList(sides, numbers, scene.geometry.cells);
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
