#include "core/ViewState.h"

#include "core/GlobalVariables.h"

namespace quadralis {

ViewState StartView()
{
    ViewState view;
    view.FieldOfView = kPi / 2;
    view.ZoomZ = 5;
    view.ZoomW = 5;
    view.StereoDepth = 10;
    return view;
}

ViewState ViewOf(const GlobalVariables &gv)
{
    ViewState view;
    view.FieldOfView = gv.FieldOfView;
    view.ZoomZ = gv.ZoomZ;
    view.ZoomW = gv.ZoomW;
    view.Translation = gv.Translation;
    view.StereoDepth = gv.StereoDepth;
    view.Orientation = gv.Orientation;
    return view;
}

Projection ProjectionOf(const ViewState &view)
{
    return Projection{view.ProjectionKind, view.Translation, view.ZoomZ, view.ZoomW};
}

}  // namespace quadralis
