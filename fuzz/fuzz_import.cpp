// libFuzzer target: arbitrary bytes through ImportSceneText, then what
// 'import' and 'export' do with the scene.
//
// A refusal has a message and a line within the text. An imported scene is
// one the viewer takes: at least one point, at most kMaxSceneCount points and
// lines, every line between two of its points, no pair joined twice by the
// faces of the OFF family, every coordinate finite, every face naming points
// and every cell faces of it. A refusal's message is well-formed UTF-8
// without control characters, whatever bytes the text holds. Its ".4d" text
// parses back to the same counts, lines and numbers (as the general form
// writes them); written as nSKEL it reads back to the same scene, as 4OFF to
// the same points, faces and cells; its OBJ shadow accounts for every point
// and line.

#include "core/CrossSection.h"
#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "core/NumberText.h"
#include "core/QuotedText.h"
#include "core/ViewState.h"
#include "formats/SceneExport.h"
#include "fuzz/FuzzCheck.h"
#include "formats/SceneImport.h"
#include "scene/SceneGeometry.h"
#include "scene/SceneParser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

using namespace quadralis;

namespace {

void check(bool ok, const char *what)
{
    FuzzCheck(ok, "fuzz_import", what);
}

bool sameWritten(const Vector4 &a, const Vector4 &b)
{
    return GeneralForm(a.X) == GeneralForm(b.X) && GeneralForm(a.Y) == GeneralForm(b.Y) &&
           GeneralForm(a.Z) == GeneralForm(b.Z) && GeneralForm(a.W) == GeneralForm(b.W);
}

void checkScene(const ImportedScene &imported)
{
    const SceneGeometry &scene = imported.geometry;
    const bool faces = imported.format.find("OFF") != std::string::npos;
    const size_t points = scene.points.size();
    check(points >= 1 && points <= static_cast<size_t>(kMaxSceneCount), "1..32767 points");
    check(scene.lines.size() <= static_cast<size_t>(kMaxSceneCount), "at most 32767 lines");
    for (const Vector4 &p : scene.points)
        check(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z) && std::isfinite(p.W),
              "every coordinate is finite");
    std::set<std::pair<int, int>> pairs;
    for (const auto &[a, b] : scene.lines) {
        check(a >= 1 && b >= 1 && static_cast<size_t>(a) <= points && static_cast<size_t>(b) <= points,
              "every line joins two of the points");
        check(pairs.insert({std::min(a, b), std::max(a, b)}).second || !faces, "no pair of points joined twice by faces");
    }
    for (int f = 0; f < scene.faces.size(); ++f)
        for (const int p : scene.faces[f])
            check(p >= 1 && static_cast<size_t>(p) <= points, "every face names points of the scene");
    for (int c = 0; c < scene.cells.size(); ++c)
        for (const int f : scene.cells[c])
            check(f >= 1 && f <= scene.faces.size(), "every cell names faces of the scene");
}

// 4OFF out and back in: the same points, faces and cells; the lines are
// the faces' edges again.
void checkFourOffRoundTrip(const SceneGeometry &scene)
{
    const ImportResult back = ImportSceneText(WriteFourOffText(scene));
    check(back.scene.has_value(), "the 4OFF text reads back");
    const SceneGeometry &again = back.scene->geometry;
    check(again.faces == scene.faces && again.cells == scene.cells, "4OFF gives back the faces and cells");
    check(again.points.size() == scene.points.size(), "4OFF gives back the points");
    for (size_t i = 0; i < scene.points.size(); ++i)
        check(sameWritten(again.points[i], scene.points[i]), "4OFF gives back the numbers");
    // An OFF-family scene's lines are its faces' edges; a SKEL one has no faces, so no lines in 4OFF.
    check(again.lines == (scene.faces.empty() ? std::vector<std::pair<int, int>>{} : scene.lines),
          "4OFF gives back the faces' edges as the lines");
}

// The ".4d" text of the scene, read by the viewer's parser.
void checkSceneText(const SceneGeometry &scene)
{
    GlobalVariables gv;
    NullFrontend frontend;
    const std::string text = WriteSceneText(scene, "import fuzz");
    check(ParseSceneText(gv, text, frontend) == ParseOutcome::ParseOk, "the .4d text parses");
    check(static_cast<size_t>(gv.NumPoints) == scene.points.size(), "the parser counts every point");
    check(static_cast<size_t>(gv.NumLines) == scene.lines.size(), "the parser counts every line");
    for (size_t i = 0; i < scene.points.size(); ++i)
        check(sameWritten(gv.Points[i + 1], scene.points[i]), "the parser reads the points as written");
    for (size_t i = 0; i < scene.lines.size(); ++i)
        check(gv.Lines[i + 1] == MakeVector4(scene.lines[i].first, scene.lines[i].second, 0, 0),
              "the parser reads the lines as written");

    // What 'export' makes of the loaded scene.
    SetViewStartValues(gv);
    ResetRotation(gv);
    const ExportScene loaded = LoadedScene(gv);
    check(loaded.linesLeftOut == 0 && loaded.geometry.lines == scene.lines, "export keeps every imported line");
    const ExportScene shadow = ShadowScene(gv, ViewOf(gv));
    check(shadow.geometry.points.size() + static_cast<size_t>(shadow.pointsLeftOut) == scene.points.size(),
          "the shadow writes or leaves out each point");
    check(shadow.geometry.lines.size() + static_cast<size_t>(shadow.linesLeftOut) == scene.lines.size(),
          "the shadow writes or leaves out each line");
    check(!WriteObjText(shadow).empty(), "the OBJ text is written");
}

// nSKEL out and back in: the same scene.
void checkSkelRoundTrip(const SceneGeometry &scene)
{
    const ImportResult back = ImportSceneText(WriteSkelText(scene));
    check(back.scene.has_value(), "the nSKEL text reads back");
    const SceneGeometry &again = back.scene->geometry;
    check(again.lines == scene.lines, "nSKEL gives back the lines");
    check(again.points.size() == scene.points.size(), "nSKEL gives back the points");
    for (size_t i = 0; i < scene.points.size(); ++i)
        check(sameWritten(again.points[i], scene.points[i]), "nSKEL gives back the numbers");
}

// Lines end in LF, CR LF or a lone CR.
// Sections of the scene as imported (faces of any shape, cells of any faces).
void checkSections(const SceneGeometry &scene)
{
    GlobalVariables gv;
    FillScene(gv, scene);
    ResetRotation(gv);
    SectionCutter cutter;
    for (int axis = 0; axis < 4; ++axis)
        for (const double depth : {0.0, 0.5, -1.0}) {
            const CrossSection &s = cutter.cut(gv, gv.Translation, SectionPlane{axis, depth});
            const int n = static_cast<int>(s.points.size());
            for (const auto &[a, b] : s.edges)
                check(a >= 0 && b >= 0 && a < n && b < n && a < b, "a section's edges join two of its points");
            for (int f = 0; f < s.faces.size(); ++f) {
                check(s.faces[f].size() >= 3, "a section's face has three points or more");
                for (const int p : s.faces[f])
                    check(p >= 0 && p < n, "a section's faces name its points");
            }
        }
}

long long linesOf(std::string_view text)
{
    long long lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

// Every byte is part of a well-formed UTF-8 character, none a control character.
bool harmless(std::string_view message)
{
    for (size_t i = 0; i < message.size();) {
        const size_t length = Utf8SequenceLength(message.substr(i));
        const unsigned char c = static_cast<unsigned char>(message[i]);
        if (length == 0 || (length == 1 && (c < 0x20 || c == 0x7F)) ||
            (length == 2 && c == 0xC2 && static_cast<unsigned char>(message[i + 1]) < 0xA0))
            return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const ImportResult result = ImportSceneText(text);
    if (!result.scene) {
        check(!result.error.empty(), "a refusal says why");
        check(result.error.find('\n') == std::string::npos, "a refusal is one line");
        check(harmless(result.error), "a refusal's message is harmless on a terminal");
        check(result.line >= 0 && result.line <= linesOf(text), "a refusal's line lies in the text");
        return 0;
    }
    check(result.error.empty() && result.line == 0, "an import carries no fault");
    const SceneGeometry &scene = result.scene->geometry;
    checkScene(*result.scene);
    check(ImportSummary(*result.scene).rfind("imported ", 0) == 0, "the summary is written");
    checkSceneText(scene);
    checkSkelRoundTrip(scene);
    checkFourOffRoundTrip(scene);
    checkSections(scene);
    return 0;
}
