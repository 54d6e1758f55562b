#pragma once
// Pictures written to files: one interface for "write these frames to a
// file" and one table of the formats, which the command line's usage texts
// and its dispatch both read. A new format is a new writer and a new row.
//
// A writer owns the two surfaces the renderer draws on (picDisp(0) and
// picDisp(1)), which may be one canvas, as a frame is drawn on one surface
// alone; after each RenderScene the caller hands it the one in front.
// Output goes to a temporary file that finish() renames into place, so a
// failed or abandoned write never leaves a partial picture at the target.

#include "render/Canvas.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace quadralis {

struct PictureSettings {
    int width;
    int height;
    int frameCount = 1;
    double fps = 30;
    int quality = -1;  // -1: lossless
    // The part of the run the writer takes: frames firstFrame..lastFrame of
    // frameCount, numbered and drawn as in the whole run (one task of a job
    // array writing its share of a frame folder). lastFrame -1: every frame.
    int firstFrame = 0;
    int lastFrame = -1;

    bool wholeRun() const { return lastFrame < 0; }
    // One past the last frame taken.
    int endFrame() const { return wholeRun() ? frameCount : lastFrame + 1; }
    int framesTaken() const { return endFrame() - firstFrame; }
};

class PictureWriter {
public:
    virtual ~PictureWriter() = default;
    // The two stacked surfaces the renderer draws a frame on (index 0 and 1,
    // as picDisp(0)/picDisp(1)), both of the settings' size; both may be the
    // same canvas.
    virtual Canvas &surface(int index) = 0;
    // Takes the frame now on surface `frontIndex` (gv.DrawBuffer after
    // RenderScene). False and `error` set on failure.
    virtual bool writeFrame(int frontIndex, std::string &error) = 0;
    // Completes the file (renames the temporary into place). False and `error`
    // set on failure. A writer destroyed without finish() leaves nothing at
    // the target.
    virtual bool finish(std::string &error) = 0;
};

class AnimationWriter;

// Opens a writer for `path`; nullptr and `error` set (naming the target and
// the system's reason) when the target cannot be written.
using PictureOpener = std::unique_ptr<PictureWriter> (*)(const std::string &path, const PictureSettings &,
                                                         std::string &error);
using AnimationOpener = std::unique_ptr<AnimationWriter> (*)(const std::string &path, const PictureSettings &,
                                                             std::string &error);

// Where a format writes: one file, or one file a frame (a folder or a name
// with %d).
enum class PictureTarget { File, FrameFiles };

struct PictureFormat {
    const char *name;       // for --format
    const char *extension;  // chosen by OUT's extension ("png"); nullptr: by name only
    const char *summary;    // one line for the usage text
    // A still picture's writer (a format of render) or an animation's (of animate).
    std::variant<PictureOpener, AnimationOpener> open;
    bool lossy = false;  // can be lossy (given a quality); otherwise always lossless
    PictureTarget target = PictureTarget::File;
    // Names of OUT that are this format whatever their extension (a folder,
    // a pattern with %d); nullptr: by extension and name only.
    bool (*claims)(const std::string &path) = nullptr;

    bool animated() const { return std::holds_alternative<AnimationOpener>(open); }
};

// "out of memory for a picture of 8192 x 8192 pixels": a writer whose
// surface, or a copy of a frame, could not be had.
std::string PictureOutOfMemory(int width, int height);

// The one table of formats, read by usage texts and dispatch.
const std::vector<PictureFormat> &PictureFormats();

// The format for OUT: by `formatName` if given, else the format that claims
// OUT, else by OUT's extension (compared without case), among the animated or the still formats; nullptr
// and `error` set otherwise.
const PictureFormat *FindPictureFormat(const std::string &path, const std::string &formatName, bool animated,
                                       std::string &error);

// The names of the animated or the still formats, "png, svg or pdf"; with
// `extensions` their extensions instead, ".png, .svg or .pdf".
std::string PictureFormatList(bool animated, bool extensions);

}  // namespace quadralis
