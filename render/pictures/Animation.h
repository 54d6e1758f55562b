#pragma once
// The frames of a turning scene, drawn by the viewer's renderer and handed to
// an animated picture writer in order.
//
// Frame k of N (0 <= k < N) starts from the scene as given (its RotatedPoints
// already carry any fixed rotations) and turns it in each spun plane, in the
// order listed, by k * degrees / N: one rotation per plane, built afresh for
// every frame, so nothing drifts and a spin of 360 ends where frame 0 begins.
// That is the picture 'render' draws after the same fixed rotations followed
// by '--rotate PLANE=k*degrees/N' for each spun plane. A sweep moves the
// cross-section's hyperplane from one depth to another over the frames, the
// picture of 'render --slice AXIS=depth' at each.

#include "core/GlobalVariables.h"
#include "core/ViewState.h"
#include "render/Renderer.h"
#include "geometry/RotationPlanes.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quadralis {

class AnimationWriter;
struct WriterMemory;

// What an animation may have: 1 to 10000 frames, at 0.1 to 1000 frames a
// second (WebP frame times are whole milliseconds).
inline constexpr int kMaxAnimationFrames = 10000;
inline constexpr double kMinAnimationFps = 0.1;
inline constexpr double kMaxAnimationFps = 1000;

struct Spin {
    RotationPlane plane;
    double degrees = 0;  // the whole turn over the N frames
};

// The hyperplane of the cross-section moving along `axis` from depth `from`
// to depth `to` over the frames.
struct SectionSweep {
    int axis = 3;
    double from = 0;
    double to = 0;
};

struct AnimationJob {
    GlobalVariables scene;  // loaded, fixed turns applied
    ViewState view = StartView();  // of frame 0, in the scene's orientation; each frame adds its spins
    std::vector<Spin> spins;
    // When set, frame k shows the cross-section at SweepDepth (in the view's
    // section style); the view's own section plane is not used.
    std::optional<SectionSweep> sweep;
    int frameCount = 1;
    // Frames drawn and encoded at once, each on its own thread with its own
    // copy of the scene and surfaces, drawn there alone; 1 draws every frame
    // on the calling thread, with the renderer's own threads from `pool`.
    // At most MaxAnimationThreads of the writer are used.
    int threads = 1;
    WorkerPool *pool = &WorkerPool::shared();
    // Told, on the calling thread, what the user should know of a run that
    // went on with less than it asked for: fewer threads than `threads`, or
    // than `pool` should have, could be started.
    std::function<void(const std::string &note)> note;
};

// What the pictures of an animation may take in all: the drawing threads'
// surfaces, the frames waiting to be written and the writer's own copies.
inline constexpr double kAnimationMemoryBudget = 1024.0 * 1024 * 1024;

// How many frames may be drawn at once at this surface size for a writer
// that holds `writer`: each thread holds its surface, what it keeps to
// prepare frames and a prepared frame waiting to be written, one more
// prepared frame is being written, and the writer keeps its working copies;
// all of them together stay within kAnimationMemoryBudget. At least 1: one
// frame is always drawn, even where that alone takes more (WebP above about
// 5800 x 5800 pixels).
int MaxAnimationThreads(int width, int height, const WriterMemory &writer);

// The pictures an animation of `threads` frames at once holds at most, in
// bytes, by the count above (with one thread no frame waits).
double AnimationMemory(int width, int height, int threads, const WriterMemory &writer);

// How many frames WriteAnimation draws at once: the job's threads, no more
// than the writer has use for, than there are frames to draw, or than
// MaxAnimationThreads allows.
int AnimationThreads(const AnimationJob &job, const AnimationWriter &writer);

// The angle of frame k in a plane spun by `degrees` over `frameCount` frames.
double SpinAngle(double degrees, int k, int frameCount);

// The depth of frame k of a sweep over `frameCount` frames: from + (to -
// from) * k / (frameCount - 1), so the first frame is at `from` and the last
// at `to` (a single frame at `from`).
double SweepDepth(const SectionSweep &sweep, int k, int frameCount);

// The view of frame k: `view` in the orientation of the turned scene, with
// the sweep's cross-section when there is one.
ViewState ViewForFrame(const ViewState &view, const Matrix4 &orientation, const std::optional<SectionSweep> &sweep,
                       int k, int frameCount);

// Turns gv.RotatedPoints (and its Orientation) for frame k: each spin in
// order, as one rotation.
void TurnForFrame(GlobalVariables &gv, const std::vector<Spin> &spins, int k, int frameCount);

// Draws the job's frames into `writer` (its size is the surface size; its
// settings say which part of the run it takes, all of it by default) and
// finishes it. `cancel` is looked at between frames; `progress` is called on
// the calling thread after each frame written, with the count so far.
// Returns false and sets `error` when a frame cannot be written, or when
// cancelled ("interrupted"); the writer is then left unfinished.
bool WriteAnimation(const AnimationJob &job, AnimationWriter &writer, const std::atomic<bool> &cancel,
                    const std::function<void(int framesWritten)> &progress, std::string &error);

}  // namespace quadralis
