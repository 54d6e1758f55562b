/*
 * Recognises a scene file by its first token and turns its text into a scene, or into the line and
 * message of the first fault. ImportSceneText runs the steps in a fixed order: the header picks a
 * row of the reader table and gives the dimension and counts, the vertex count is checked, the
 * row's read function takes the records, and whatever is left over is refused. One RecordReader
 * goes through these steps, carrying the position in the text and the fault.
 */
#include "formats/SceneImport.h"

#include "core/GlobalVariables.h"
#include "formats/SceneReaders.h"
#include "formats/Wording.h"

#include <algorithm>
#include <sstream>

namespace quadralis {

namespace {

// A dimension of 0 makes readHeader take it from the file. The two numbers after it are the fewest
// and the most counts accepted. The count names must stand in the order of the counts and be
// separated by single blanks, because atEnd pairs them up one by one.
const std::vector<SceneReaderInfo> kReaders = {
    {"4OFF", "4D vertices, faces and cells (counts V F E C); with counts V F E, 3D points and a divisor", 4, 3, 4,
     "V F E C (or V F E)", ReadFourOffRecords, "off 4off"},
    {"nOFF", "vertices of the dimension after the keyword (3 or 4) and faces (V F E)", 0, 3, 3, "V F E",
     ReadOffRecords, "off noff"},
    {"OFF", "3D vertices (W = 0) and faces (V F E)", 3, 3, 3, "V F E", ReadOffRecords, "off"},
    {"nSKEL", "vertices of the dimension after the keyword (3 or 4) and polylines (V P)", 0, 2, 2, "V P",
     ReadSkelRecords, "skel nskel"},
    {"SKEL", "3D vertices (W = 0) and polylines (V P)", 3, 2, 2, "V P", ReadSkelRecords, "skel"},
};

const SceneReaderInfo *readerNamed(std::string_view keyword)
{
    // The whole keyword is compared, case included, so "OFF" does not match the 4OFF row and the
    // order of the rows does not matter here.
    const auto row = std::find_if(kReaders.begin(), kReaders.end(),
                                  [keyword](const SceneReaderInfo &r) { return keyword == r.keyword; });
    return row == kReaders.end() ? nullptr : &*row;
}

// The next token on `line`, or the first of the next line with a token;
// false at the end of the text.
bool tokenAfter(RecordReader &reader, TokenLine &line, std::string_view &token)
{
    return line.next(token) || (reader.nextLine(line) && line.next(token));
}

// The keyword, the dimension and the counts: the counts are the rest of the
// line they start on, so 4OFF's two dialects differ in how many there are.
bool readHeader(RecordReader &reader, const SceneReaderInfo *&format, FormatHeader &header)
{
    TokenLine line;
    std::string_view keyword;
    if (!reader.nextLine(line) || !line.next(keyword))
        return reader.fail(reader.lastLine(), "the file holds no format keyword (" + SceneReaderKeywords() + ")");
    format = readerNamed(keyword);
    if (!format)
        return reader.fail(line.number(), Quoted(keyword) + " is not a format keyword (" +
                                              SceneReaderKeywords() + ")");
    std::string_view token;
    header.dimension = format->dimension;
    if (format->dimension == 0) {
        // The dimension may follow the keyword on its line or stand on the next one, so "nOFF 4"
        // and "nOFF" with "4" below it read alike.
        if (!tokenAfter(reader, line, token))
            return reader.fail(reader.lastLine(), "the file ends before the dimension");
        long long dimension = 0;
        if (!reader.wholeNumber(token, line.number(), "the dimension", dimension))
            return false;
        if (dimension != 3 && dimension != 4)
            return reader.fail(line.number(), std::string(format->keyword) + " of dimension " +
                                                  std::to_string(dimension) + " cannot be imported (only 3 or 4)");
        header.dimension = static_cast<int>(dimension);
    }
    if (!tokenAfter(reader, line, token))
        return reader.fail(reader.lastLine(), std::string("the file ends before the counts ") + format->countNames);
    // The first count is already in token, hence the 1: for "8 6 12 1" three tokens remain and 4
    // are found. The loop below therefore uses token before it fetches another.
    const size_t found = 1 + line.remaining();
    if (found < format->fewestCounts || found > format->mostCounts)
        return reader.fail(line.number(), std::string("expected the counts ") + format->countNames + ", found " +
                                              Counted(static_cast<long long>(found), "value", "values"));
    header.countsLine = line.number();
    do {
        long long count = 0;
        if (!reader.wholeNumber(token, line.number(), "the count", count))
            return false;
        header.counts.push_back(count);
    } while (line.next(token));
    return true;
}

}  // namespace

const std::vector<SceneReaderInfo> &SceneReaders()
{
    return kReaders;
}

std::string SceneReaderKeywords()
{
    std::vector<std::string> keywords;
    for (const SceneReaderInfo &r : kReaders)
        keywords.emplace_back(r.keyword);
    return Listed(keywords, " or ");
}

const SceneReaderInfo *SceneReaderFor(std::string_view text)
{
    RecordReader reader(text);
    TokenLine line;
    std::string_view keyword;
    // Looks at the keyword alone, so a text that gets a reader here can still fail to import.
    return reader.nextLine(line) && line.next(keyword) ? readerNamed(keyword) : nullptr;
}

std::vector<std::string> SceneReaderExtensions()
{
    std::vector<std::string> all;
    for (const SceneReaderInfo &r : kReaders) {
        std::istringstream words(r.extensions);
        // Rows share extensions, so a word already listed is skipped; the table gives off, 4off,
        // noff, skel, nskel, in that order.
        for (std::string word; words >> word;)
            if (std::find(all.begin(), all.end(), word) == all.end())
                all.push_back(word);
    }
    return all;
}

ImportResult ImportSceneText(std::string_view text)
{
    RecordReader reader(text);
    const SceneReaderInfo *format = nullptr;
    FormatHeader header;
    ImportedScene scene;
    // A scene without points is no scene to the viewer ("File has no valid
    // point data"), so a file without vertices is refused here.
    bool ok = readHeader(reader, format, header) &&
              (header.counts[0] > 0 || reader.fail(header.countsLine, "the file has no vertices")) &&
              reader.withinSceneLimit(header.counts[0], header.countsLine, "points");
    // Reading counts[0] relies on readHeader having succeeded, as a row asks for at least two
    // counts. The limit has to be checked before the records are read, because readVertices
    // reserves memory for the full vertex count at once.
    if (ok) {
        // Set before the records are read, since a reader may replace it, as ReadFourOffRecords
        // does for three counts. A file of dimension 4 gives "nOFF 4".
        scene.format = format->keyword;
        if (format->dimension == 0)
            scene.format += ' ' + std::to_string(header.dimension);
        ok = format->read(reader, header, scene) && reader.atEnd(header, format->countNames);
    }
    // On a fault the partly filled scene is dropped, and the result carries just the line and the
    // message.
    if (!ok)
        return {std::nullopt, reader.fault().line, reader.fault().message};
    return {std::move(scene), 0, {}};
}

std::string ImportSummary(const ImportedScene &scene)
{
    std::string text = "imported " + SceneCounts(scene.geometry) + " from " + scene.format;
    if (scene.colours > 0)
        text += "; " + Counted(scene.colours, "colour", "colours") + " dropped";
    return text;
}

std::string EdgeCountNote(const ImportedScene &scene)
{
    const long long derived = static_cast<long long>(scene.geometry.lines.size());
    // Silent when the header's count is absent or agrees; readOff stores no count for a header
    // that says 0. For the six faces of a cube, 12 edges are derived: a header with 12 gives no
    // note, one with 10 does.
    if (!scene.headerEdges || *scene.headerEdges == derived)
        return {};
    return "the header gives " + Counted(*scene.headerEdges, "edge", "edges") + ", the faces " +
           std::to_string(derived) + "; " + Counted(derived, "line", "lines") + " written";
}

}  // namespace quadralis
