#pragma once
// Generated scenes for 'quadralis-cli generate': the six regular convex
// polytopes of 4D and a few parametric grids, written in the ".4d" format.

#include "core/GlobalVariables.h"
#include "scene/SceneGeometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quadralis {

// One entry of the generator table.
struct SceneGeneratorInfo {
    const char *name;
    const char *parameters;  // "" or e.g. "P Q"
    const char *summary;
};

// Every generator in the order 'generate' lists them.
const std::vector<SceneGeneratorInfo> &SceneGenerators();

// One parameter of a generator: a whole number of at least `minimum`, or any
// number (or, for 'wythoff', the diagram's text).
struct GeneratorParameter {
    const char *name;  // "P"
    bool whole;
    double minimum;  // only for whole numbers
};

// The parameters of the generator named `name`, in order; empty for one
// without any and for a name that is no generator's.
std::vector<GeneratorParameter> GeneratorParameters(std::string_view name);

// One line a generator, "  duoprism P Q   <summary>", each ended by '\n':
// the list that usage messages show.
std::string AvailableGeneratorsText();

struct GenerateResult {
    std::optional<SceneGeometry> scene;
    std::string command;  // on success: the name and parameters in canonical form, e.g. "duoprism 5 7"
    std::string error;    // set when scene is empty: names the problem, one line
};

// Runs the generator named args[0] with the parameters args[1...]. Fails with
// a message for a missing or unknown name, a wrong parameter count, a
// parameter that is not a usable number, or a scene of more than 32767 points
// or lines (checked before anything is built).
GenerateResult GenerateNamedScene(const std::vector<std::string> &args);

// The regular polytopes by name ("5-cell" ... "600-cell"), centred on the
// origin with circumradius 2; nullopt for any other name.
std::optional<SceneGeometry> MakeRegularPolytope(const std::string &name);

// The grids. Callers pass parameters within the ranges GenerateNamedScene checks.
// P-gon x Q-gon with all edges of one length, circumradius 2 (P, Q >= 3).
SceneGeometry MakeDuoprism(int p, int q);
// N x M grid on the flat torus of the 3-sphere of radius 2 (N, M >= 3).
SceneGeometry MakeCliffordTorus(int n, int m);
// The 3-sphere of radius 2 as N - 1 two-spheres stacked along W between two
// poles, each an N-longitude latitude-longitude grid (N >= 3).
SceneGeometry MakeThreeSphere(int n);

// Every pair of points whose distance is the smallest distance between two
// points at different places, within a relative tolerance of 1e-9: the edges
// of a regular polytope. Pairs are (i, j) with 1 <= i < j, in increasing order.
std::vector<std::pair<int, int>> EdgesAtMinimumDistance(const std::vector<Vector4> &points);

}  // namespace quadralis
