#include "render/pictures/PictureFrame.h"

#include "render/Renderer.h"
#include "render/pictures/PictureWriter.h"

namespace quadralis {

bool RenderFrame(GlobalVariables &gv, const ViewState &view, PictureWriter &writer, std::string &error)
{
    writer.surface(0).SetPenWidth(view.PenWidth);
    writer.surface(1).SetPenWidth(view.PenWidth);
    FrameRenderer renderer(writer.surface(0), writer.surface(1));
    renderer.RenderScene(gv, view);
    return writer.writeFrame(gv.DrawBuffer, error);
}

}  // namespace quadralis
