#pragma once
// Counts and lists in the formats' messages.

#include "scene/SceneGeometry.h"

#include <string>
#include <vector>

namespace quadralis {

// "1 point", "2 points".
inline std::string Counted(long long n, const char *one, const char *many)
{
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

// "a", "a and b", "a, b and c" (or another last joint).
inline std::string Listed(const std::vector<std::string> &items, const char *lastJoint = " and ")
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? lastJoint : ", ";
        text += items[i];
    }
    return text;
}

// "16 points, 32 lines, 24 faces and 8 cells": faces and cells only when
// there are any ("5 points and 4 lines").
inline std::string SceneCounts(const SceneGeometry &scene)
{
    std::vector<std::string> counts = {Counted(static_cast<long long>(scene.points.size()), "point", "points"),
                                       Counted(static_cast<long long>(scene.lines.size()), "line", "lines")};
    if (!scene.faces.empty())
        counts.push_back(Counted(scene.faces.size(), "face", "faces"));
    if (!scene.cells.empty())
        counts.push_back(Counted(scene.cells.size(), "cell", "cells"));
    return Listed(counts);
}

}  // namespace quadralis
