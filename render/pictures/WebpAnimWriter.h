#pragma once
// Animated WebP through libwebp's WebPAnimEncoder: lossless unless a quality
// 0..100 is set, looping forever, frame k shown from k * 1000 / fps ms
// (rounded), on a black background. The encoder keeps each frame compressed
// (and the previous frame whole, to encode the next one as a change);
// finish() assembles the file and writes it through a temporary file renamed
// into place.

#include "render/pictures/AnimationWriter.h"

#include <memory>
#include <string>

namespace quadralis {

// Returns null and sets `error` when the encoder cannot be made.
std::unique_ptr<AnimationWriter> OpenWebpAnimWriter(const std::string &path, const PictureSettings &settings,
                                                    std::string &error);

// The time at which frame k starts, in milliseconds.
int WebpFrameTimestamp(int k, double fps);

}  // namespace quadralis
