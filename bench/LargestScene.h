#pragma once
// The largest legal scene for the benchmarks: 32767 points spread in
// [-1, 1]^4 and 32767 lines between random points (a fixed seed), in the
// start view with the given field of view.

#include "core/GlobalVariables.h"
#include "scene/SceneGeometry.h"

#include <random>

namespace quadralis {

inline GlobalVariables MakeLargestScene(double fieldOfViewDegrees)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::uniform_int_distribution<int> pointNumber(1, kMaxSceneCount);
    SceneGeometry scene;
    for (int i = 1; i <= kMaxSceneCount; ++i) {
        const double x = coordinate(random), y = coordinate(random), z = coordinate(random), w = coordinate(random);
        scene.points.push_back(MakeVector4(x, y, z, w));
    }
    for (int i = 1; i <= kMaxSceneCount; ++i) {
        const int a = pointNumber(random), b = pointNumber(random);
        scene.lines.emplace_back(a, b);
    }

    GlobalVariables gv;
    SetViewStartValues(gv);
    gv.FieldOfView = fieldOfViewDegrees * kPi / 180;
    FillScene(gv, scene);
    ResetRotation(gv);
    gv.FileLoaded = true;
    return gv;
}

}  // namespace quadralis
