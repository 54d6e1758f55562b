#pragma once
// The latitude-longitude sphere that the sphere creator puts in place of the scene.

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "scene/SceneGeometry.h"

#include <optional>
#include <string>

namespace quadralis {

// The sphere of radius R in W = 0 with n_r points a row and n_z + 1 rows
// (south pole first), joined by meridians then rings: n_r (n_z + 1) points
// and 2 n_r n_z lines. Callers pass counts accepted by CheckSphereSize.
SceneGeometry MakeSphere(double radius, int radialSections, int zSections);

// Replaces the scene by MakeSphere(R, n_r, n_z); resets the rotation between
// points and lines and asks for a frame at the end. FileLoaded and
// CurrentFile are left alone. Callers pass counts accepted by CheckSphereSize.
void GenerateSphere(GlobalVariables &gv, double R, int radialSections, int zSections, Frontend &frontend);

// nullopt when a sphere of these section counts fits the scene limits;
// otherwise the reason, naming the entry and the limit.
std::optional<std::string> CheckSphereSize(long long radialSections, long long zSections);

}  // namespace quadralis
