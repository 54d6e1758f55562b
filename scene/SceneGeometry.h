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
    NumberLists faces;                       // each a cyclic list of 1-based point numbers
    NumberLists cells;                       // each a list of 1-based face numbers
};

// Replaces the scene arrays of `gv` by `scene`: NumPoints and Points (sized
// for it, slot 0 zero), then `afterPoints` run (when given), then NumLines
// and the line records (from, to, 0, 0), the faces and the cells. Nothing
// else is touched: the caller resets the rotation and asks for a frame as its
// own steps say. The new arrays are made first: when memory runs out
// (std::bad_alloc) the scene is as it was. The caller keeps both counts
// within kMaxSceneCount and the faces' and cells' numbers within the points
// and faces.
void FillScene(GlobalVariables &gv, const SceneGeometry &scene, const std::function<void()> &afterPoints = {});

}  // namespace quadralis
