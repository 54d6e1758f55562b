#pragma once
// Builds small scenes in memory for the renderer tests: start-up view values,
// points and lines numbered from 1, rotation reset, FileLoaded set.

#include "core/GlobalVariables.h"
#include "geometry/Item.h"
#include "scene/SceneGeometry.h"

#include <cmath>
#include <utility>
#include <vector>

namespace quadralis {

// A line record's two ends as the state holds them: any double, so a test can
// name a fractional, out-of-range or not-a-number point.
struct LineEnds {
    double from;
    double to;
};

inline GlobalVariables MakeScene(const std::vector<Vector4> &points, const std::vector<LineEnds> &lines = {})
{
    const auto whole = [](double end) { return std::abs(end) < 1e9 && end == std::trunc(end); };
    SceneGeometry scene;
    scene.points = points;
    std::vector<int> oddLines;  // ends that no point number of a geometry can hold
    for (const LineEnds &line : lines) {
        if (whole(line.from) && whole(line.to)) {
            scene.lines.emplace_back(static_cast<int>(line.from), static_cast<int>(line.to));
        } else {
            scene.lines.emplace_back(0, 0);
            oddLines.push_back(static_cast<int>(scene.lines.size()));
        }
    }

    GlobalVariables gv;
    SetViewStartValues(gv);
    FillScene(gv, scene);
    for (const int l : oddLines) {
        const LineEnds &line = Item(lines, l - 1);
        Item(gv.Lines, l) = MakeVector4(line.from, line.to, 0, 0);
    }
    ResetRotation(gv);
    gv.FileLoaded = true;
    return gv;
}

}  // namespace quadralis
