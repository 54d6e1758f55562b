#include "scene/generate/SceneGenerators.h"

#include "geometry/Item.h"
#include "core/NumberText.h"
#include "core/QuotedText.h"
#include "scene/generate/PolytopeFaces.h"
#include "scene/generate/SphereGenerator.h"
#include "scene/generate/Tidy.h"
#include "scene/generate/UniformPolychora.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>

namespace quadralis {

namespace {

constexpr double kTwoPi = 2 * kPi;
constexpr double kRadius = 2;  // every generated polytope and grid but the sphere

double length(const Vector4 &v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z + v.W * v.W); }

double distance(const Vector4 &a, const Vector4 &b)
{
    return length(MakeVector4(a.X - b.X, a.Y - b.Y, a.Z - b.Z, a.W - b.W));
}

// ---------------------------------------------------------------------------
// Regular polytopes: vertex sets as signed permutations of a few base vectors.

using Coordinates = std::array<double, 4>;
enum class Permutations { All, Even };

bool isEven(const std::array<int, 4> &order)
{
    int inversions = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            inversions += Item(order, i) > Item(order, j);
    return inversions % 2 == 0;
}

// Adds every vector made from `base` by a permutation of its coordinates (all,
// or the even ones only) and a sign change of any of its non-zero entries.
void addSignedPermutations(std::set<Coordinates> &vertices, const Coordinates &base, Permutations which,
                           double scale = 1)
{
    std::array<int, 4> order{0, 1, 2, 3};
    do {
        if (which == Permutations::Even && !isEven(order))
            continue;
        for (int signs = 0; signs < 16; ++signs) {
            Coordinates v{};
            bool flipsZero = false;
            for (size_t k = 0; k < 4; ++k) {
                const double c = Item(base, order[k]) * scale;
                const bool flip = (signs >> k) & 1;
                flipsZero = flipsZero || (flip && c == 0);
                v[k] = flip ? -c : c;
            }
            if (!flipsZero)
                vertices.insert(v);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

const double kGolden = (1 + std::sqrt(5.0)) / 2;

std::set<Coordinates> fiveCell()
{
    // The regular simplex with one vertex on -X; the other four have X = 1/2.
    const double s = std::sqrt(2.5);
    return {{-2, 0, 0, 0},
            {0.5, -std::sqrt(3.75), 0, 0},
            {0.5, std::sqrt(5.0 / 12), -2 * std::sqrt(5.0 / 6), 0},
            {0.5, std::sqrt(5.0 / 12), std::sqrt(5.0 / 6), s},
            {0.5, std::sqrt(5.0 / 12), std::sqrt(5.0 / 6), -s}};
}

std::set<Coordinates> tesseract()
{
    std::set<Coordinates> v;
    addSignedPermutations(v, {1, 1, 1, 1}, Permutations::All);
    return v;
}

std::set<Coordinates> sixteenCell()
{
    std::set<Coordinates> v;
    addSignedPermutations(v, {2, 0, 0, 0}, Permutations::All);
    return v;
}

std::set<Coordinates> twentyFourCell()
{
    // The tesseract's vertices and the 16-cell's together.
    std::set<Coordinates> v = tesseract();
    addSignedPermutations(v, {2, 0, 0, 0}, Permutations::All);
    return v;
}

std::set<Coordinates> oneHundredTwentyCell()
{
    // The classic coordinates have circumradius sqrt 8; scaled to 2.
    const double g = kGolden;
    const double s = 1 / std::sqrt(2.0);
    const double r5 = std::sqrt(5.0);
    std::set<Coordinates> v;
    addSignedPermutations(v, {0, 0, 2, 2}, Permutations::All, s);
    addSignedPermutations(v, {1, 1, 1, r5}, Permutations::All, s);
    addSignedPermutations(v, {1 / (g * g), g, g, g}, Permutations::All, s);
    addSignedPermutations(v, {1 / g, 1 / g, 1 / g, g * g}, Permutations::All, s);
    addSignedPermutations(v, {0, 1 / (g * g), 1, g * g}, Permutations::Even, s);
    addSignedPermutations(v, {0, 1 / g, g, r5}, Permutations::Even, s);
    addSignedPermutations(v, {1 / g, 1, g, 2}, Permutations::Even, s);
    return v;
}

std::set<Coordinates> sixHundredCell()
{
    std::set<Coordinates> v = twentyFourCell();
    addSignedPermutations(v, {kGolden, 1, 1 / kGolden, 0}, Permutations::Even);
    return v;
}

struct Polytope {
    const char *name;
    const char *title;
    const char *summary;
    std::set<Coordinates> (*vertices)();
};

const Polytope kPolytopes[] = {
    {"5-cell", "5-cell (regular 4-simplex)", "regular 4-simplex: 5 vertices, 10 edges", fiveCell},
    {"tesseract", "Tesseract (8-cell, hypercube)", "hypercube: 16 vertices, 32 edges", tesseract},
    {"16-cell", "16-cell (regular 4-orthoplex)", "regular 4-orthoplex: 8 vertices, 24 edges", sixteenCell},
    {"24-cell", "24-cell", "24 vertices, 96 edges", twentyFourCell},
    {"120-cell", "120-cell", "600 vertices, 1200 edges", oneHundredTwentyCell},
    {"600-cell", "600-cell", "120 vertices, 720 edges", sixHundredCell},
};

// The faces and cells of the convex hull of a polytope's points and lines.
void addHullFacesAndCells(SceneGeometry &scene)
{
    std::vector<Point4> vertices;
    for (const Vector4 &p : scene.points)
        vertices.push_back({p.X, p.Y, p.Z, p.W});
    std::vector<std::pair<int, int>> edges;
    for (const auto &[a, b] : scene.lines)
        edges.emplace_back(a - 1, b - 1);
    const FacesAndCells found = ConvexFacesAndCells(vertices, edges);
    scene.faces = NumberedFromOne(found.faces);
    scene.cells = NumberedFromOne(found.cells);
}

SceneGeometry polytopeScene(const Polytope &polytope)
{
    SceneGeometry scene;
    const std::set<Coordinates> vertices = polytope.vertices();
    // Largest first, so the tesseract starts at (1, 1, 1, 1).
    for (auto it = vertices.rbegin(); it != vertices.rend(); ++it)
        scene.points.push_back(MakeVector4((*it)[0], (*it)[1], (*it)[2], (*it)[3]));
    scene.lines = EdgesAtMinimumDistance(scene.points);
    addHullFacesAndCells(scene);
    const auto [a, b] = scene.lines.front();
    const double edge = distance(Item(scene.points, a - 1), Item(scene.points, b - 1));
    scene.description = std::string(polytope.title) + ": " + std::to_string(scene.points.size()) + " vertices, " +
                        std::to_string(scene.lines.size()) + " edges; centred on the origin, circumradius " +
                        GeneralForm(length(scene.points.front())) + ", edge length " + GeneralForm(edge);
    return scene;
}

// ---------------------------------------------------------------------------
// Grids.

// n x m points (r1 cos a, r1 sin a, r2 cos b, r2 sin b), a = 2 pi i / n,
// b = 2 pi j / m, numbered i * m + j + 1; joined around both circles, first
// the circles in ZW (one a point of XY), then those in XY. The faces are the
// n m squares (i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j), face i m + j + 1.
SceneGeometry torusGrid(int n, int m, double r1, double r2)
{
    SceneGeometry scene;
    for (int i = 0; i < n; ++i) {
        const double a = kTwoPi * i / n;
        for (int j = 0; j < m; ++j) {
            const double b = kTwoPi * j / m;
            scene.points.push_back(TidyVector(r1 * std::cos(a), r1 * std::sin(a), r2 * std::cos(b), r2 * std::sin(b)));
        }
    }
    const auto number = [m](int i, int j) { return i * m + j + 1; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            scene.lines.emplace_back(number(i, j), number(i, (j + 1) % m));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            scene.lines.emplace_back(number(i, j), number((i + 1) % n, j));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            scene.faces.add({number(i, j), number(i, (j + 1) % m), number((i + 1) % n, (j + 1) % m),
                             number((i + 1) % n, j)});
    return scene;
}

// Radius of a regular k-gon with unit edges.
double polygonRadius(int k) { return 0.5 / std::sin(kPi / k); }

// ---------------------------------------------------------------------------
// The generator table behind GenerateNamedScene.

struct SceneSize {
    double points;
    double lines;
};

using Values = std::vector<double>;

struct Generator {
    SceneGeneratorInfo info;
    std::vector<GeneratorParameter> parameters;
    std::function<SceneSize(const Values &)> size;
    std::function<SceneGeometry(const Values &)> make;
    // In place of `make`, for one parameter that is text, not a number: reads
    // it, refuses it or makes the scene, and gives the canonical command.
    std::function<GenerateResult(const std::string &)> makeFromText = nullptr;
    bool listed = true;  // in SceneGenerators() and the usage; the named polychora are in 'generate --list'
};

int whole(double v) { return static_cast<int>(v); }

// The size of a three-sphere grid of n longitudes: n - 1 shells of
// n (n - 1) + 2 points between the two poles.
SceneSize threeSphereSize(double n)
{
    const double shell = n * (n - 1) + 2;
    return {(n - 1) * shell + 2, (n - 1) * n * (2 * n - 1) + n * shell};
}

const std::vector<Generator> &generators()
{
    static const std::vector<Generator> table = [] {
        std::vector<Generator> t;
        for (const Polytope &p : kPolytopes) {
            const Polytope *polytope = &p;
            t.push_back({{p.name, "", p.summary}, {}, nullptr, [polytope](const Values &) {
                             return polytopeScene(*polytope);
                         }});
        }
        t.push_back({{"duoprism", "P Q", "P-gon x Q-gon, all edges of one length"},
                     {{"P", true, 3}, {"Q", true, 3}},
                     [](const Values &v) { return SceneSize{v[0] * v[1], 2 * v[0] * v[1]}; },
                     [](const Values &v) { return MakeDuoprism(whole(v[0]), whole(v[1])); }});
        t.push_back({{"clifford-torus", "N M", "N x M grid on the flat torus of the 3-sphere"},
                     {{"N", true, 3}, {"M", true, 3}},
                     [](const Values &v) { return SceneSize{v[0] * v[1], 2 * v[0] * v[1]}; },
                     [](const Values &v) { return MakeCliffordTorus(whole(v[0]), whole(v[1])); }});
        t.push_back({{"3-sphere", "N", "hypersphere grid: N - 1 two-spheres stacked along W"},
                     {{"N", true, 3}},
                     [](const Values &v) { return threeSphereSize(v[0]); },
                     [](const Values &v) { return MakeThreeSphere(whole(v[0])); }});
        t.push_back({{"sphere", "R NR NZ", "the sphere creator's grid: radius R, NR points a row, NZ + 1 rows"},
                     {{"R", false, 0}, {"NR", true, 1}, {"NZ", true, 1}},
                     [](const Values &v) { return SceneSize{v[1] * (v[2] + 1), 2 * v[1] * v[2]}; },
                     [](const Values &v) { return MakeSphere(v[0], whole(v[1]), whole(v[2])); }});
        // Every finite linear diagram fits the scene (the largest, x5x3x3x, has
        // 14400 points and 28800 lines), so neither these nor the names need a size.
        t.push_back({{"wythoff", "DIAGRAM", "uniform polytope of a Coxeter-Dynkin diagram, e.g. x3x4o3o"},
                     {{"DIAGRAM", false, 0}}, nullptr, nullptr, GenerateWythoffScene});
        for (const UniformPolychoron &m : UniformPolychora()) {
            const bool taken = std::any_of(t.begin(), t.end(), [&](const Generator &g) { return g.info.name == std::string_view(m.name); });
            if (!taken)
                t.push_back({{m.name, "", m.diagram}, {}, nullptr,
                             [&m](const Values &) { return UniformPolychoronScene(m); }, nullptr, false});
        }
        return t;
    }();
    return table;
}

std::string usageOf(const SceneGeneratorInfo &info)
{
    return *info.parameters ? std::string(info.name) + ' ' + info.parameters : std::string(info.name);
}

}  // namespace

const std::vector<SceneGeneratorInfo> &SceneGenerators()
{
    static const std::vector<SceneGeneratorInfo> infos = [] {
        std::vector<SceneGeneratorInfo> v;
        for (const Generator &g : generators())
            if (g.listed)
                v.push_back(g.info);
        return v;
    }();
    return infos;
}

std::string AvailableGeneratorsText()
{
    size_t width = 0;
    for (const SceneGeneratorInfo &info : SceneGenerators())
        width = std::max(width, usageOf(info).size());
    std::string text;
    for (const SceneGeneratorInfo &info : SceneGenerators()) {
        const std::string usage = usageOf(info);
        text += "  " + usage + std::string(width + 3 - usage.size(), ' ') + info.summary + '\n';
    }
    return text;
}

std::vector<GeneratorParameter> GeneratorParameters(std::string_view name)
{
    const auto &table = generators();
    const auto it = std::find_if(table.begin(), table.end(), [&](const Generator &g) { return name == g.info.name; });
    return it == table.end() ? std::vector<GeneratorParameter>{} : it->parameters;
}

GenerateResult GenerateNamedScene(const std::vector<std::string> &args)
{
    GenerateResult result;
    if (args.empty()) {
        result.error = "no scene name given";
        return result;
    }
    const auto &table = generators();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const Generator &g) { return args[0] == g.info.name; });
    if (it == table.end()) {
        result.error = "unknown scene " + QuotedExcerpt(args[0]);
        return result;
    }
    const Generator &generator = *it;
    const std::string usage = usageOf(generator.info);
    if (args.size() - 1 != generator.parameters.size()) {
        result.error = "'" + usage + "' takes " + std::to_string(generator.parameters.size()) + " parameter" +
                       (generator.parameters.size() == 1 ? "" : "s") + ", got " + std::to_string(args.size() - 1);
        return result;
    }

    if (generator.makeFromText)
        return generator.makeFromText(args[1]);

    Values values;
    std::string command = generator.info.name;
    for (size_t i = 0; i < generator.parameters.size(); ++i) {
        const GeneratorParameter &p = generator.parameters[i];
        const std::optional<double> v = ConvertDecimal(args[i + 1]);
        const bool usable = v && (!p.whole || (*v == std::floor(*v) && *v >= p.minimum));
        if (!usable) {
            result.error = std::string(p.name) + " of '" + usage + "' must be " +
                           (p.whole ? "a whole number of at least " + GeneralForm(p.minimum) : std::string("a number")) +
                           ", not " + QuotedExcerpt(args[i + 1]);
            return result;
        }
        values.push_back(*v);
        command += ' ' + GeneralForm(*v);
    }

    if (generator.size) {
        const SceneSize size = generator.size(values);
        if (size.points > kMaxSceneCount || size.lines > kMaxSceneCount) {
            result.error = "'" + command + "' would make " + GeneralForm(size.points) + " points and " +
                           GeneralForm(size.lines) + " lines; a scene holds at most " +
                           std::to_string(kMaxSceneCount) + " of each";
            return result;
        }
    }
    result.scene = generator.make(values);
    result.command = command;
    return result;
}

std::optional<SceneGeometry> MakeRegularPolytope(const std::string &name)
{
    for (const Polytope &p : kPolytopes) {
        if (name == p.name)
            return polytopeScene(p);
    }
    return std::nullopt;
}

SceneGeometry MakeDuoprism(int p, int q)
{
    // Unit-edge polygons, then the whole scaled to the common circumradius.
    const double scale = kRadius / std::hypot(polygonRadius(p), polygonRadius(q));
    SceneGeometry scene = torusGrid(p, q, polygonRadius(p) * scale, polygonRadius(q) * scale);
    // Beside the squares: the q-gon in ZW through each point of the p-gon,
    // then the p-gon in XY through each point of the q-gon; the cells are
    // the q-gonal prisms along the p-gon's edges, then the p-gonal prisms.
    const auto number = [q](int i, int j) { return i * q + j + 1; };  // of point (i, j) and of square (i, j)
    const int zwGons = p * q + 1, xyGons = p * q + p + 1;  // numbers of the first of each
    std::vector<int> face;
    for (int i = 0; i < p; ++i) {
        face.clear();
        for (int j = 0; j < q; ++j)
            face.push_back(number(i, j));
        scene.faces.add(face);
    }
    for (int j = 0; j < q; ++j) {
        face.clear();
        for (int i = 0; i < p; ++i)
            face.push_back(number(i, j));
        scene.faces.add(face);
    }
    std::vector<int> cell;
    for (int i = 0; i < p; ++i) {
        cell = {zwGons + i, zwGons + (i + 1) % p};
        for (int j = 0; j < q; ++j)
            cell.push_back(number(i, j));
        std::sort(cell.begin(), cell.end());
        scene.cells.add(cell);
    }
    for (int j = 0; j < q; ++j) {
        cell = {xyGons + j, xyGons + (j + 1) % q};
        for (int i = 0; i < p; ++i)
            cell.push_back(number(i, j));
        std::sort(cell.begin(), cell.end());
        scene.cells.add(cell);
    }
    scene.description = std::to_string(p) + "," + std::to_string(q) + "-duoprism: " + std::to_string(p * q) +
                        " vertices, " + std::to_string(2 * p * q) + " edges; a regular " + std::to_string(p) +
                        "-gon in XY times a regular " + std::to_string(q) +
                        "-gon in ZW, centred on the origin, circumradius 2, edge length " + GeneralForm(scale);
    return scene;
}

SceneGeometry MakeCliffordTorus(int n, int m)
{
    const double r = kRadius / std::sqrt(2.0);
    SceneGeometry scene = torusGrid(n, m, r, r);
    scene.description = "Clifford torus " + std::to_string(n) + " x " + std::to_string(m) + ": " +
                        std::to_string(n * m) + " points, " + std::to_string(2 * n * m) +
                        " lines; circles of radius " + GeneralForm(r) +
                        " in XY and in ZW, on the 3-sphere of radius 2 centred on the origin";
    return scene;
}

SceneGeometry MakeThreeSphere(int n)
{
    // Shell k (k = 1 ... n - 1) is the 2-sphere at angle chi = k pi / n from
    // the pole W = -2: radius 2 sin chi, at W = -2 cos chi. On it: its south
    // pole, n - 1 rings of n points at latitudes -pi/2 + l pi / n, its north pole.
    SceneGeometry scene;
    const int shellSize = n * (n - 1) + 2;
    const int shells = n - 1;
    const auto number = [&](int shell, int local) { return 2 + (shell - 1) * shellSize + local; };
    const auto ringPoint = [&](int shell, int ring, int column) { return number(shell, 1 + (ring - 1) * n + column); };

    scene.points.push_back(MakeVector4(0, 0, 0, -kRadius));
    for (int k = 1; k <= shells; ++k) {
        const double chi = kPi * k / n;
        const double s = kRadius * std::sin(chi);
        const double w = -kRadius * std::cos(chi);
        scene.points.push_back(TidyVector(0, 0, -s, w));
        for (int l = 1; l < n; ++l) {
            const double latitude = -kPi / 2 + kPi * l / n;
            const double r = s * std::cos(latitude);
            for (int m = 0; m < n; ++m) {
                const double theta = kTwoPi * m / n;
                scene.points.push_back(TidyVector(r * std::sin(theta), r * std::cos(theta), s * std::sin(latitude), w));
            }
        }
        scene.points.push_back(TidyVector(0, 0, s, w));
    }
    scene.points.push_back(MakeVector4(0, 0, 0, kRadius));
    const int northPole = static_cast<int>(scene.points.size());

    for (int k = 1; k <= shells; ++k) {
        for (int l = 1; l < n; ++l)
            for (int m = 0; m < n; ++m)
                scene.lines.emplace_back(ringPoint(k, l, m), ringPoint(k, l, (m + 1) % n));
        for (int m = 0; m < n; ++m) {
            scene.lines.emplace_back(number(k, 0), ringPoint(k, 1, m));
            for (int l = 1; l + 1 < n; ++l)
                scene.lines.emplace_back(ringPoint(k, l, m), ringPoint(k, l + 1, m));
            scene.lines.emplace_back(ringPoint(k, n - 1, m), number(k, shellSize - 1));
        }
    }
    for (int local = 0; local < shellSize; ++local) {
        scene.lines.emplace_back(1, number(1, local));
        for (int k = 1; k < shells; ++k)
            scene.lines.emplace_back(number(k, local), number(k + 1, local));
        scene.lines.emplace_back(number(shells, local), northPole);
    }

    // The faces: on each shell its quadrilaterals, and the triangles at its
    // poles; between two shells the quadrilateral over each line of a shell,
    // and at the two poles the triangle over each line of the shell next to it.
    const auto localRing = [n](int ring, int column) { return 1 + (ring - 1) * n + column; };
    const int localNorth = shellSize - 1;
    std::vector<std::pair<int, int>> shellLines;  // a shell's lines, as local numbers
    for (int l = 1; l < n; ++l)
        for (int m = 0; m < n; ++m)
            shellLines.emplace_back(localRing(l, m), localRing(l, (m + 1) % n));
    for (int m = 0; m < n; ++m) {
        shellLines.emplace_back(0, localRing(1, m));
        for (int l = 1; l + 1 < n; ++l)
            shellLines.emplace_back(localRing(l, m), localRing(l + 1, m));
        shellLines.emplace_back(localRing(n - 1, m), localNorth);
    }
    for (int k = 1; k <= shells; ++k)
        for (int m = 0; m < n; ++m) {
            const int next = (m + 1) % n;
            scene.faces.add({number(k, 0), number(k, localRing(1, m)), number(k, localRing(1, next))});
            for (int l = 1; l + 1 < n; ++l)
                scene.faces.add({number(k, localRing(l, m)), number(k, localRing(l, next)),
                                 number(k, localRing(l + 1, next)), number(k, localRing(l + 1, m))});
            scene.faces.add({number(k, localRing(n - 1, m)), number(k, localRing(n - 1, next)), number(k, localNorth)});
        }
    for (const auto &[a, b] : shellLines) {
        scene.faces.add({1, number(1, b), number(1, a)});
        for (int k = 1; k < shells; ++k)
            scene.faces.add({number(k, a), number(k, b), number(k + 1, b), number(k + 1, a)});
        scene.faces.add({number(shells, a), number(shells, b), northPole});
    }

    scene.description = "3-sphere grid " + std::to_string(n) + ": " + std::to_string(scene.points.size()) +
                        " points, " + std::to_string(scene.lines.size()) + " lines; the 3-sphere of radius 2 " +
                        "centred on the origin as " + std::to_string(shells) +
                        " two-spheres stacked along W between its poles, joined along W";
    return scene;
}

std::vector<std::pair<int, int>> EdgesAtMinimumDistance(const std::vector<Vector4> &points)
{
    const size_t n = points.size();
    double shortest = INFINITY;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const double d = distance(points[i], points[j]);
            if (d > 0)
                shortest = std::min(shortest, d);
        }
    std::vector<std::pair<int, int>> edges;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const double d = distance(points[i], points[j]);
            if (d > 0 && d <= shortest * (1 + 1e-9))
                edges.emplace_back(static_cast<int>(i + 1), static_cast<int>(j + 1));
        }
    return edges;
}

}  // namespace quadralis
