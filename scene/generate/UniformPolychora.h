#pragma once
// The convex uniform polychora as scenes: any linear Coxeter-Dynkin diagram
// ('generate wythoff DIAGRAM') and the named non-prismatic members of the
// four linear families with the snub 24-cell and the grand antiprism.

#include "scene/SceneWriter.h"
#include "scene/generate/SceneGenerators.h"
#include "scene/generate/Wythoff.h"

#include <string>
#include <string_view>
#include <vector>

namespace quadralis {

struct UniformPolychoron {
    const char *name;     // "truncated-tesseract"
    const char *family;   // the heading it is listed under
    const char *diagram;  // "x4x3o3o"; for the two that are no Wythoff form, their symbol or ""
    // Only for those two: what makes them (the others are WythoffPolychoron
    // of the diagram) and how, in words.
    Polychoron (*make)() = nullptr;
    const char *construction = "";
};

// Every named member, grouped by family (A4, B4, F4, H4, then the other two).
// The six regular ones are among them under the regular generators' names.
const std::vector<UniformPolychoron> &UniformPolychora();

// The member of that name, or nullptr.
const UniformPolychoron *FindUniformPolychoron(std::string_view name);

// Its vertices and edges.
Polychoron MakeUniformPolychoron(const UniformPolychoron &member);

// As a scene, with a description naming it and its diagram, the counts, the
// circumradius and the edge length.
SceneGeometry UniformPolychoronScene(const UniformPolychoron &member);

// 'generate wythoff DIAGRAM': the scene of the diagram (named when it or its
// reverse is a named member's) with the command "wythoff DIAGRAM", or the
// reading's refusal.
GenerateResult GenerateWythoffScene(const std::string &diagram);

// What 'generate --list' prints: a heading a family, then one line a member
// with its name, diagram, and its counts of vertices, edges, faces and cells.
std::string UniformPolychoraList();

}  // namespace quadralis
