#pragma once
// The shared scene and view state. One instance is made at start-up and handed
// to every module by reference; tests make their own.

#include "geometry/MathProcs.h"
#include "geometry/Orientation.h"
#include "geometry/PixelMapping.h"
#include "geometry/Vector4.h"
#include "core/NumberLists.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quadralis {

inline constexpr int kMaxSceneCount = 32767;  // 16-bit counts

struct GlobalVariables {
    // Scene
    Vector4Array Points;
    Vector4Array RotatedPoints;
    // The product of the turns applied to RotatedPoints since ResetRotation,
    // each step matrix as it was applied (TransformAll); drawing does not read it.
    Matrix4 Orientation = IdentityMatrix();
    Vector4Array ScreenPoints;
    Vector4Array StereoScreenPoints;
    Vector4Array Lines;  // X = from point number, Y = to point number
    int16_t NumPoints = 0;
    int16_t NumLines = 0;
    // Faces and cells, beside the points and lines, for scenes that hold them
    // (imported files, generated polytopes; a ".4d" file holds none). Face k
    // (from 0) is a cyclic list of point numbers 1..NumPoints, cell k a list
    // of face numbers from 1. Whatever replaces the points replaces these.
    NumberLists Faces;
    NumberLists Cells;

    // Loader state
    std::string CurrentFile;
    bool FileLoaded = false;
    // The file the scene on show was read from; empty when it was made
    // otherwise (the sphere creator, a generated polytope) or a load that
    // failed emptied it.
    std::string SceneFile;

    // View parameters (all 0 until start-up sets the start values)
    double MotionSpeed = 0;
    double StereoDepth = 0;
    double ZoomZ = 0;
    double ZoomW = 0;
    Vector4 Translation;
    double FieldOfView = 0;  // radians

    // Frame state
    int DrawBuffer = 0;
    bool BufferSelect = false;
    double ViewScale = 0;
    ViewPlacement ViewsDrawn;  // where the latest frame drew each view

    // Motion and point readout
    bool Rotating = false;
    bool HoverShown = false;
    int HoverPoint = 0;  // 0: none marked yet
};

// Builds a vector from four numbers.
Vector4 MakeVector4(double x, double y, double z, double w);

// Sizes an array for `count` entries: count + 1 zero slots, old contents discarded.
void SizeArray(Vector4Array &array, int count);

// Stores `value` into Points[pointNumber] on axis 1..4 (X..W). Returns false and
// stores nothing for any other axis. pointNumber must lie in 1..NumPoints.
bool SetCoordinate(GlobalVariables &gv, int axis, double value, int pointNumber);

// Exchanges the scenes of `a` and `b` (Points, Lines, their counts, Faces
// and Cells), without allocating: a scene built whole beside the one on show takes its
// place only once nothing can fail.
void SwapSceneArrays(GlobalVariables &a, GlobalVariables &b) noexcept;

// Discards the accumulated rotation: RotatedPoints becomes a copy of Points,
// the Orientation the identity, and both screen arrays are re-sized (zeroed).
// Draws nothing.
void ResetRotation(GlobalVariables &gv);

// The start values of the view parameters (zooms 5, speed 2, depth 10, fov pi/2).
void SetViewStartValues(GlobalVariables &gv);

// A line record's point number as an array index: rounded to the nearest
// integer, ties to even (2.5 -> 2, 3.5 -> 4). nullopt when it is not finite or
// lies outside the range of int; callers still check it against NumPoints.
std::optional<int> LinePointIndex(double pointNumber);

}  // namespace quadralis
