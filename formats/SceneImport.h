#pragma once
// Reading the foreign scene formats (the OFF and SKEL families) into a scene
// of points, lines, faces and cells. Which reader runs is decided by the text's first
// token, through the table SceneReaders().

#include "scene/SceneWriter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadralis {

// A scene read from a foreign format, and what the format held that a scene cannot.
struct ImportedScene {
    // Points, distinct lines, and the faces and cells as listed (numbered from
    // 1, as the scene numbers them); the description is left empty.
    SceneGeometry geometry;
    std::string format;      // what was read: "4OFF", "homogeneous 4OFF", "nOFF 4", "OFF", "nSKEL 4", "SKEL" ...
    long long vertices = 0;  // the header's counts: each vertex became a point,
    long long faces = 0;     // each face a face (and its edges lines), each cell a cell
    long long cells = 0;
    long long polylines = 0;              // of a SKEL-family file, each made lines
    long long colours = 0;                // records that carried values after their own (colours), dropped
    std::optional<long long> headerEdges;  // the E of an OFF-family header when it is not 0
};

struct ImportResult {
    std::optional<ImportedScene> scene;
    long long line = 0;  // when refused: the text's line the fault is on, 0 when it is not on one line
    std::string error;   // when refused: what is wrong, one line without the line number
};

// Reads `text` in the format its first token names. Refuses, with the line
// and a message: an unknown first token or dimension, a count or index that
// is not a non-negative integer, an index beyond its list, fewer values than
// the counts promise, a coordinate that is not a finite number (or, in
// homogeneous 4OFF, a zero divisor), no vertices, and more than
// kMaxSceneCount points or lines.
ImportResult ImportSceneText(std::string_view text);

// "imported 600 points, 1200 lines, 720 faces and 120 cells from 4OFF"; faces
// and cells named when there are any, and "; 5 colours dropped" when some were.
std::string ImportSummary(const ImportedScene &scene);

// When the header's E is not 0 and differs from the edges the faces give:
// "the header gives 30 edges, the faces 32; 32 lines written". Else empty.
std::string EdgeCountNote(const ImportedScene &scene);

class RecordReader;
struct FormatHeader;

// One row of the table of readers.
struct SceneReaderInfo {
    const char *keyword;     // the text's first token, matched exactly
    const char *summary;     // one line for usage texts
    int dimension;           // of the vertices, 3 or 4; 0: the token after the keyword gives it
    size_t fewestCounts;     // how many counts the header holds: fewestCounts..mostCounts
    size_t mostCounts;
    const char *countNames;  // "V F E" for messages
    // Reads the records after the header into `scene`; false with the reader's fault set.
    bool (*read)(RecordReader &reader, const FormatHeader &header, ImportedScene &scene);
    const char *extensions;  // of its files, blank-separated, without the dot: "off 4off"
};

const std::vector<SceneReaderInfo> &SceneReaders();

// "OFF, 4OFF, nOFF, SKEL or nSKEL": the first tokens the readers know.
std::string SceneReaderKeywords();

// The row whose keyword is the first token of `text` (comments and blank
// lines before it skipped); nullptr when there is none.
const SceneReaderInfo *SceneReaderFor(std::string_view text);

// The extensions of every row, each once, in the table's order: "off", "4off", ...
std::vector<std::string> SceneReaderExtensions();

}  // namespace quadralis
