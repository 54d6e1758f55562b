#include "scene/generate/UniformPolychora.h"

#include "geometry/Item.h"
#include "core/NumberText.h"
#include "scene/generate/PolytopeFaces.h"
#include "scene/generate/Tidy.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace quadralis {

namespace {

constexpr const char *kA4 = "5-cell family (A4)";
constexpr const char *kB4 = "tesseract and 16-cell family (B4)";
constexpr const char *kF4 = "24-cell family (F4)";
constexpr const char *kH4 = "120-cell and 600-cell family (H4)";
constexpr const char *kOther = "no Wythoff form of a linear diagram";

// Each family in the usual order of its forms: regular, rectified,
// truncated, cantellated, runcinated, bitruncated, cantitruncated,
// runcitruncated, omnitruncated (and the forms named after the dual).
const std::vector<UniformPolychoron> kMembers = {
    {"5-cell", kA4, "x3o3o3o"},
    {"rectified-5-cell", kA4, "o3x3o3o"},
    {"truncated-5-cell", kA4, "x3x3o3o"},
    {"cantellated-5-cell", kA4, "x3o3x3o"},
    {"runcinated-5-cell", kA4, "x3o3o3x"},
    {"bitruncated-5-cell", kA4, "o3x3x3o"},
    {"cantitruncated-5-cell", kA4, "x3x3x3o"},
    {"runcitruncated-5-cell", kA4, "x3x3o3x"},
    {"omnitruncated-5-cell", kA4, "x3x3x3x"},

    {"tesseract", kB4, "x4o3o3o"},
    {"rectified-tesseract", kB4, "o4x3o3o"},
    {"rectified-16-cell", kB4, "o4o3x3o"},  // the 24-cell
    {"16-cell", kB4, "o4o3o3x"},
    {"truncated-tesseract", kB4, "x4x3o3o"},
    {"cantellated-tesseract", kB4, "x4o3x3o"},
    {"runcinated-tesseract", kB4, "x4o3o3x"},
    {"bitruncated-tesseract", kB4, "o4x3x3o"},
    {"truncated-16-cell", kB4, "o4o3x3x"},
    {"cantellated-16-cell", kB4, "o4x3o3x"},  // the rectified 24-cell
    {"cantitruncated-tesseract", kB4, "x4x3x3o"},
    {"runcitruncated-tesseract", kB4, "x4x3o3x"},
    {"runcitruncated-16-cell", kB4, "x4o3x3x"},
    {"cantitruncated-16-cell", kB4, "o4x3x3x"},  // the truncated 24-cell
    {"omnitruncated-tesseract", kB4, "x4x3x3x"},

    {"24-cell", kF4, "x3o4o3o"},
    {"rectified-24-cell", kF4, "o3x4o3o"},
    {"truncated-24-cell", kF4, "x3x4o3o"},
    {"cantellated-24-cell", kF4, "x3o4x3o"},
    {"runcinated-24-cell", kF4, "x3o4o3x"},
    {"bitruncated-24-cell", kF4, "o3x4x3o"},
    {"cantitruncated-24-cell", kF4, "x3x4x3o"},
    {"runcitruncated-24-cell", kF4, "x3x4o3x"},
    {"omnitruncated-24-cell", kF4, "x3x4x3x"},

    {"120-cell", kH4, "x5o3o3o"},
    {"rectified-120-cell", kH4, "o5x3o3o"},
    {"rectified-600-cell", kH4, "o5o3x3o"},
    {"600-cell", kH4, "o5o3o3x"},
    {"truncated-120-cell", kH4, "x5x3o3o"},
    {"cantellated-120-cell", kH4, "x5o3x3o"},
    {"runcinated-120-cell", kH4, "x5o3o3x"},
    {"bitruncated-120-cell", kH4, "o5x3x3o"},
    {"truncated-600-cell", kH4, "o5o3x3x"},
    {"cantellated-600-cell", kH4, "o5x3o3x"},
    {"cantitruncated-120-cell", kH4, "x5x3x3o"},
    {"runcitruncated-120-cell", kH4, "x5x3o3x"},
    {"runcitruncated-600-cell", kH4, "x5o3x3x"},
    {"cantitruncated-600-cell", kH4, "o5x3x3x"},
    {"omnitruncated-120-cell", kH4, "x5x3x3x"},

    {"snub-24-cell", kOther, "s3s4o3o", SnubTwentyFourCell, "the alternated truncated 24-cell with edges of one length"},
    {"grand-antiprism", kOther, "", GrandAntiprism,
     "the 600-cell less two great decagons in completely orthogonal planes"},
};

// "omnitruncated-120-cell" -> "Omnitruncated 120-cell": a hyphen after a
// digit stays, the others become blanks.
std::string titleOf(std::string_view name)
{
    std::string title(name);
    for (size_t i = 1; i < title.size(); ++i)
        if (title[i] == '-' && !std::isdigit(static_cast<unsigned char>(title[i - 1])))
            title[i] = ' ';
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

double length(const Vector4 &v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z + v.W * v.W); }

SceneGeometry sceneOf(const Polychoron &polychoron, const std::string &title)
{
    SceneGeometry scene;
    scene.points.reserve(polychoron.vertices.size());
    for (const Point4 &p : polychoron.vertices)
        scene.points.push_back(TidyVector(p[0], p[1], p[2], p[3]));
    scene.lines.reserve(polychoron.edges.size());
    for (const auto &[from, to] : polychoron.edges)
        scene.lines.emplace_back(from + 1, to + 1);
    scene.faces = NumberedFromOne(polychoron.faces);
    scene.cells = NumberedFromOne(polychoron.cells);
    const auto [a, b] = scene.lines.front();
    const Vector4 &p = Item(scene.points, a - 1), &q = Item(scene.points, b - 1);
    const double edge = length(MakeVector4(p.X - q.X, p.Y - q.Y, p.Z - q.Z, p.W - q.W));
    scene.description = title + ": " + std::to_string(scene.points.size()) + " vertices, " +
                        std::to_string(scene.lines.size()) + " edges; centred on the origin, circumradius " +
                        GeneralForm(length(scene.points.front())) + ", edge length " + GeneralForm(edge);
    return scene;
}

const UniformPolychoron *memberWithDiagram(const CoxeterDiagram &diagram)
{
    const std::string forward = DiagramText(diagram), backward = DiagramText(Reversed(diagram));
    for (const UniformPolychoron &m : kMembers)
        if (!m.make && (forward == m.diagram || backward == m.diagram))
            return &m;
    return nullptr;
}

}  // namespace

const std::vector<UniformPolychoron> &UniformPolychora() { return kMembers; }

const UniformPolychoron *FindUniformPolychoron(std::string_view name)
{
    const auto it = std::find_if(kMembers.begin(), kMembers.end(), [&](const UniformPolychoron &m) { return name == m.name; });
    return it == kMembers.end() ? nullptr : &*it;
}

Polychoron MakeUniformPolychoron(const UniformPolychoron &member)
{
    if (member.make)
        return member.make();
    return WythoffPolychoron(*ReadCoxeterDiagram(member.diagram).diagram);
}

SceneGeometry UniformPolychoronScene(const UniformPolychoron &member)
{
    const std::string construction = member.construction;
    std::string title = titleOf(member.name) + " (" + member.diagram;
    if (!construction.empty())
        title += *member.diagram ? ", " + construction : construction;
    return sceneOf(MakeUniformPolychoron(member), title + ")");
}

GenerateResult GenerateWythoffScene(const std::string &diagram)
{
    GenerateResult result;
    const DiagramReading reading = ReadCoxeterDiagram(diagram);
    if (!reading.diagram) {
        result.error = reading.error;
        return result;
    }
    const UniformPolychoron *member = memberWithDiagram(*reading.diagram);
    const std::string title = member ? titleOf(member->name) + " (" + diagram + ")" : "Wythoff polytope " + diagram;
    result.scene = sceneOf(WythoffPolychoron(*reading.diagram), title);
    result.command = "wythoff " + diagram;
    return result;
}

std::string UniformPolychoraList()
{
    std::string text = "Uniform polychora: 'quadralis-cli generate NAME', or 'quadralis-cli generate wythoff DIAGRAM'\n"
                       "for any linear diagram (the six regular ones by name come from the regular generators).\n";
    const char *family = nullptr;
    for (const UniformPolychoron &m : kMembers) {
        if (m.family != family) {
            family = m.family;
            text += std::string(family) + ":\n";
        }
        const Polychoron p = MakeUniformPolychoron(m);
        // Columns: name, diagram, then the counts right-aligned.
        std::string line = "  " + std::string(m.name);
        line.resize(28, ' ');
        line += *m.diagram ? m.diagram : "-";
        line.resize(37, ' ');
        const auto column = [&line](size_t count, const char *what, size_t width) {
            const std::string text = std::to_string(count) + what;
            line += std::string(width - text.size(), ' ') + text;
        };
        column(p.vertices.size(), " vertices", 14);
        column(p.edges.size(), " edges", 13);
        column(static_cast<size_t>(p.faces.size()), " faces", 13);
        column(static_cast<size_t>(p.cells.size()), " cells", 12);
        text += line + (*m.construction ? "   " + std::string(m.construction) : "") + '\n';
    }
    return text;
}

}  // namespace quadralis
