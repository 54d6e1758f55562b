#pragma once
// One PNG file per frame, numbered from 0 with a fixed number of digits:
// - a folder (one that exists, or a name ending in '/', made here) gets
//   frame0000.png, frame0001.png, ...;
// - a pattern such as out/turn-%d.png or out/turn-%04d.png in an existing
//   folder names each file, %d giving at least 4 digits and %0Nd exactly N.
// The frames are written into a hidden temporary folder beside them, and
// finish() puts them in place as one set, or not at all: a run that stops
// early or fails leaves the folder as it was. A run of all the frames also
// takes away the frames of these names that a longer run left (numbers at or
// past the frame count); a run of a part (firstFrame..lastFrame) touches its
// own frames alone.

#include "render/pictures/AnimationWriter.h"

#include <memory>
#include <optional>
#include <string>

namespace quadralis {

// Whether `path` names a frame sequence rather than one file: it holds a '%'
// or it is (or ends like) a folder.
bool IsFrameSequenceTarget(const std::string &path);

struct FrameNames {
    std::string folder;  // where the frames go ("" for the current folder)
    std::string prefix;  // the file name before the number
    std::string suffix;  // and after it
    int digits = 4;
    bool makeFolder = false;  // the folder does not exist yet
    // The file name (without the folder) of frame k.
    std::string name(int k) const;
    // The frame number of a file name of these names, nullopt for another name.
    std::optional<int> number(const std::string &fileName) const;
};

// The names of `frameCount` frames at `path`. Returns nullopt and sets
// `error` for a pattern without exactly one %d or %0Nd in its file name, a
// width too small for the frame count, or a folder that does not exist.
std::optional<FrameNames> ParseFrameNames(const std::string &path, int frameCount, std::string &error);

std::unique_ptr<AnimationWriter> OpenFrameSequenceWriter(const std::string &path, const PictureSettings &settings,
                                                         std::string &error);

}  // namespace quadralis
