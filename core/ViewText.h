#pragma once
// A view as text: the options of `quadralis-cli render` that draw it, and the
// line a saved view is kept as. Every number is written so that it reads back
// (ConvertDecimal) to the same double.

#include "core/ViewState.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadralis {

// The shortest decimal text that reads back to `value` ("0.1", "5", "-2.5",
// "1e-300"); negative zero is "0".
std::string ExactNumberText(double value);

// The degrees a field of view of `radians` is typed as: the shortest text
// that, read and multiplied by kDegreesToRadians as txtFOV and --fov do,
// gives `radians` back (where none does, the nearest).
std::string FieldOfViewText(double radians);

// The options of `quadralis-cli render` that draw `view`: --matrix with the
// orientation row by row, always; then --translate, --zoom, --fov,
// --projection, --stereo and --stereo-mode, --color-w, --gradient, --width,
// --depth, --slice and --section-only where the view differs from the start
// view.
std::vector<std::string> RenderOptionsOf(const ViewState &view);

// One command line for a POSIX shell: an argument of letters, digits and
// "+-./:=@_,%" as it is, any other between single quotes (a quote in it as
// '\'', the empty argument as '').
std::string ShellCommandLine(const std::vector<std::string> &arguments);

// The view as one line of text, every part of it but the cross-section
// ("fov=1.5707963267949 zoom=5,5 translate=0,0,0,0 ... matrix=1,0,...,1"), and
// back: nullopt for a text that is not one (a part missing, unknown or out of
// range).
std::string SavedViewText(const ViewState &view);
std::optional<ViewState> ReadSavedViewText(std::string_view text);

}  // namespace quadralis
