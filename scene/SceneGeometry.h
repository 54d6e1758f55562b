#pragma once
// A scene as plain lists (what generators and importers make), and the one way
// it becomes the shared scene arrays.

#include "core/GlobalVariables.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quadralis {

struct SceneGeometry {
    std::string description;                 // what it is, for the first comment line
    std::vector<Vector4> points;             // point 1 is points[0]
    std::vector<std::pair<int, int>> lines;  // 1-based point numbers
};

// Replaces the scene arrays of `gv` by `scene`: NumPoints and NumLines set,
// Points and Lines sized for them (old contents discarded), then the points
// stored, then `afterPoints` run (when given), then the line records (from,
// to, 0, 0). Nothing else is touched: the caller resets the rotation and asks
// for a frame as its own steps say. The caller keeps both counts within
// kMaxSceneCount.
void FillScene(GlobalVariables &gv, const SceneGeometry &scene, const std::function<void()> &afterPoints = {});

}  // namespace quadralis
