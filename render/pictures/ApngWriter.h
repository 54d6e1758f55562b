#pragma once
// Animated PNG: the PNG signature and header, an acTL chunk (the frame count,
// looping forever), then for each frame an fcTL chunk (size, delay 1/fps,
// no disposal, source blending) and its image data, and IEND. Frame 0's data
// goes in ordinary IDAT chunks, so it is the picture that a viewer without
// APNG support shows; later frames go in fdAT chunks. fcTL and fdAT share one
// sequence number count from 0. Each frame is a full RGB picture compressed
// by libdeflate (filter none).
//
// The file is written as the frames come, to a temporary file beside the
// target that finish() renames into place; only the frame being written is
// held in memory.

#include "render/pictures/AnimationWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace quadralis {

// Opens PATH for an animation of settings.frameCount frames. Returns null and
// sets `error` when the temporary file cannot be created.
std::unique_ptr<AnimationWriter> OpenApngWriter(const std::string &path, const PictureSettings &settings,
                                                std::string &error);

// The delay of one frame, 1/fps seconds, as the fraction numerator/denominator
// of an fcTL chunk (both 1..65535): the nearest one, exact where it exists
// (30 -> 1/30, 29.97 -> 100/2997).
std::pair<uint16_t, uint16_t> ApngFrameDelay(double fps);

}  // namespace quadralis
