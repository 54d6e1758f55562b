#pragma once
// The view a test draws in: the view the state holds, with the Render
// panel's check boxes as given, as the window makes it.

#include "core/GlobalVariables.h"
#include "core/ViewState.h"

namespace quadralis {

struct PanelFlags {
    bool Stereo = false;
    bool ColorW = false;
    bool Gradient = false;
};

inline ViewState PanelView(const GlobalVariables &gv, const PanelFlags &flags = {})
{
    ViewState view = ViewOf(gv);
    view.Stereo = flags.Stereo;
    view.ColorW = flags.ColorW;
    view.Gradient = flags.Gradient;
    return view;
}

}  // namespace quadralis
