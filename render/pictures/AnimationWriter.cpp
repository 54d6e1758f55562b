/*
 * Lends derived writers a lazily made surface and runs their two encoding halves back to back for
 * callers drawing on it.
 */
#include "render/pictures/AnimationWriter.h"

namespace quadralis {

AnimationWriter::AnimationWriter(const PictureSettings &settings) : settings_(settings) {}

Canvas &AnimationWriter::surface(int)
{
    if (!surface_)
        surface_.emplace(settings_.width, settings_.height);
    return *surface_;
}

bool AnimationWriter::writeFrame(int, std::string &error)
{
    // Makes the surface if nobody has drawn yet, since the next line dereferences the optional.
    surface(0);
    const QImage &front = surface_->image();
    PreparedFrame frame = front.isNull() ? PreparedFrame{{}, {}, false} : prepare(front);
    if (!frame.ok) {
        error = PictureOutOfMemory(settings_.width, settings_.height);
        return false;
    }
    return writePrepared(std::move(frame), error);
}

}  // namespace quadralis
