#include "scene/generate/SphereGenerator.h"

#include "core/NumberText.h"

#include <cmath>

namespace quadralis {

namespace {
constexpr double kTwoPi = 6.28318530717958;
}

std::optional<std::string> CheckSphereSize(long long radialSections, long long zSections)
{
    if (radialSections < 1)
        return std::string("Radial Sections must be a whole number of at least 1");
    if (zSections < 1)
        return std::string("Z Sections must be a whole number of at least 1");
    const long long limit = kMaxSceneCount;
    if (radialSections > limit || zSections > limit || radialSections * (zSections + 1) > limit)
        return "Radial Sections x (Z Sections + 1) points must not exceed " + std::to_string(limit);
    if (2 * radialSections * zSections > limit)
        return "2 x Radial Sections x Z Sections lines must not exceed " + std::to_string(limit);
    return std::nullopt;
}

SceneGeometry MakeSphere(double radius, int radialSections, int zSections)
{
    const int nr = radialSections;
    const int nz = zSections;
    const size_t pointCount = static_cast<size_t>(nr) * static_cast<size_t>(nz + 1);

    SceneGeometry scene;
    scene.points.reserve(pointCount);
    int rows = 0;
    const double latitudeStep = kPi / nz;
    const double longitudeStep = kTwoPi / nr;
    const double longitudeBound = (1 - 0.5 / nr) * kTwoPi;
    // Each angle is the previous one plus its step, and the bounds end the loops.
    for (double phi = -kPi / 2; rows <= nz && phi <= kPi / 1.99; phi += latitudeStep, ++rows) {
        for (double theta = 0; theta <= longitudeBound && scene.points.size() < pointCount; theta += longitudeStep) {
            const double r = radius * std::cos(phi);
            scene.points.push_back(MakeVector4(r * std::sin(theta), r * std::cos(theta), radius * std::sin(phi), 0));
        }
    }
    scene.points.resize(pointCount);  // slots the loops did not reach stay at the origin

    // Meridians: point L to the same column one row up.
    int L = 1;
    for (int i = 1; i <= nz; ++i)
        for (int j = 1; j <= nr; ++j, ++L)
            scene.lines.emplace_back(L, nr * i + j);
    // Rings: each point of rows 0 .. n_z - 1 to the next one of its row, the last back to the first.
    int q = 1;
    for (int i = 1; i <= nz; ++i)
        for (int j = 1; j <= nr; ++j, ++q)
            scene.lines.emplace_back(q, nr * (i - 1) + (j % nr) + 1);

    scene.description = "Sphere of radius " + GeneralForm(radius) + " in W = 0: " + std::to_string(radialSections) +
                        " points a row, " + std::to_string(zSections + 1) +
                        " rows from pole to pole, joined along meridians and rings (the sphere creator's grid)";
    return scene;
}

void GenerateSphere(GlobalVariables &gv, double R, int radialSections, int zSections, Frontend &frontend)
{
    FillScene(gv, MakeSphere(R, radialSections, zSections), [&gv] { ResetRotation(gv); });
    gv.SceneFile.clear();
    frontend.SceneReplaced();
    frontend.RenderScene();
}

}  // namespace quadralis
