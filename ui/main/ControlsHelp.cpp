/*
 * Holds the table of the window's gestures and lays it out as plain text. ControlsHelp() gives the
 * groups as data; ControlsHelpText() walks them twice, first to find the widest gesture and then
 * to print each row, with appendWrapped() breaking the action into lines under its own column.
 */
#include "ui/main/ControlsHelp.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace quadralis {

// Built at the first call and shared by all later ones, so the reference stays valid. Groups and
// rows are printed in the order they stand here.
const std::vector<ControlsGroup> &ControlsHelp()
{
    static const std::vector<ControlsGroup> groups = {
        {"Mouse on the display (one degree for every two pixels)",
         {
             {"Left drag", "turn in XZ (across) and YZ (up and down)"},
             {"Right or middle drag", "turn in XW (across) and YW (up and down)"},
             {"Shift + left drag", "turn in XY (up and down)"},
             {"Shift + right drag", "turn in ZW (up and down)"},
             {"Ctrl + left drag", "Z camera closer (up) or farther (down), one unit every 30 pixels"},
             {"Ctrl + right drag", "W camera closer (up) or farther (down), one unit every 30 pixels"},
             {"Alt + left drag",
              "field of view narrower (up) or wider (down), half a degree a pixel; many window managers take "
              "Alt-drags for themselves, Ctrl + wheel works everywhere"},
             {"Moving, no button", "circles the point nearest the cursor (within 5 pixels) and names it on the "
                                   "status line with its coordinates as loaded"},
         }},
        {"Wheel over the display",
         {
             {"Wheel", "Z camera one unit closer (away from you) or farther (towards you) a notch"},
             {"Shift + wheel", "W camera one unit closer or farther a notch"},
             {"Ctrl + wheel", "field of view 5 degrees narrower (away from you) or wider (towards you) a notch"},
         }},
        {"Keys on the display (click it or Tab to it first), one step a frame while held",
         {
             {"Left, Right", "turn in XZ, as a drag that way, by Speed degrees a step"},
             {"Up, Down", "turn in YZ, as a drag that way"},
             {"Shift + Left, Right", "turn in XW"},
             {"Shift + Up, Down", "turn in YW"},
             {"+ (or =), -", "Z camera closer or farther, 0.1 x Speed a step"},
         }},
        {"Buttons of the panels, one step a frame while a mouse button is held on them",
         {
             {"Left button", "one way: XY to ZW turn by -Speed degrees, <> moves by +0.03 x Speed, "
                             "Z\u00FCm brings its camera 0.1 x Speed closer"},
             {"Right button", "the other way, as far"},
             {"Middle button", "the other way, five times as far"},
         }},
        {"Bars and menus",
         {
             {"Arrows, Home, End", "move the bar that has the keyboard (Tab reaches each bar); Page Up and "
                                   "Page Down by its large step"},
             {"Alt + underlined letter", "opens that menu (Alt+F: File)"},
         }},
    };
    return groups;
}

namespace {
// Appends `text` in lines of at most `room` columns, each after `indent` blanks
// (the first line's indent is already written).
void appendWrapped(std::ostringstream &out, const std::string &text, size_t indent, size_t room)
{
    // Splitting at white space means runs of blanks in a text shrink to one.
    std::istringstream words(text);
    std::string word;
    size_t column = 0;
    while (words >> word) {
        // With room 20 and 17 columns used, a word of 3 needs 17 + 1 + 3 = 21 and goes to the next
        // line. A word longer than the room gets a line to itself, as the break is made only when
        // something already stands on the line.
        if (column > 0 && column + 1 + word.size() > room) {
            out << '\n' << std::string(indent, ' ');
            column = 0;
        }
        if (column > 0) {
            out << ' ';
            ++column;
        }
        out << word;
        column += word.size();
    }
    out << '\n';
}
}  // namespace

std::string ControlsHelpText(int width)
{
    // Taken over all groups and not per group, so the actions line up through the whole text.
    // Lengths are counted in bytes, so a gesture has to stay plain ASCII to keep its row aligned.
    size_t gestureWidth = 0;
    for (const ControlsGroup &group : ControlsHelp())
        for (const ControlsGroup::Row &row : group.rows)
            gestureWidth = std::max(gestureWidth, std::strlen(row.gesture));
    const size_t indent = 2 + gestureWidth + 2;
    // The longest gesture now has 23 characters, which makes the indent 27 and leaves 52 columns
    // at the default width of 79. At 47 or less the actions keep 20 columns and the lines run past
    // the width asked for.
    const size_t room = static_cast<size_t>(std::max(width, 40)) > indent + 20 ? width - indent : 20;
    std::ostringstream out;
    bool first = true;
    for (const ControlsGroup &group : ControlsHelp()) {
        if (!first)
            out << '\n';
        first = false;
        out << group.heading << ":\n";
        for (const ControlsGroup::Row &row : group.rows) {
            out << "  " << row.gesture << std::string(gestureWidth - std::strlen(row.gesture) + 2, ' ');
            appendWrapped(out, row.action, indent, room);
        }
    }
    return out.str();
}

}  // namespace quadralis
