#pragma once
// Every mouse, key and wheel action of the main window, in one table that
// Help > Controls shows and the viewer's --help prints.

#include <string>
#include <vector>

namespace quadralis {

struct ControlsGroup {
    const char *heading;  // "Mouse on the display"
    struct Row {
        const char *gesture;  // "Ctrl + wheel"
        const char *action;   // "field of view 5 degrees narrower (up) or wider (down) a notch"
    };
    std::vector<Row> rows;
};

const std::vector<ControlsGroup> &ControlsHelp();

// The table as plain text: each heading, then "  GESTURE  ACTION" rows with
// the actions aligned and wrapped to `width` columns.
std::string ControlsHelpText(int width = 79);

}  // namespace quadralis
