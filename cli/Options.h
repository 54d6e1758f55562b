#pragma once
// A command's options as a table: each row names an option, the value it
// takes, its line of the usage text and how its value is read. The reading
// of the arguments and the usage text both come from the one table.

#include "cli/Commands.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace quadralis {

struct Option {
    std::string name;       // "--size"
    std::string alias;      // another spelling ("-o" for "--output"), or empty
    std::string valueName;  // "WxH"; empty for a flag, which takes no value
    std::string help;
    // Stores the value ("" for a flag). False with `problem` set when the
    // value does not read.
    std::function<bool(const std::string &value, std::string &problem)> read;
};
using Options = std::vector<Option>;

// Reads `args` by `options`: "--name value", "--name=value" or a flag's
// "--name". Every other argument not starting with '-', "-" itself (standard
// input or output) and every argument after "--" go to `positional`. At the
// first fault (a value that does not read, a flag given a value, an unknown
// option, a refused positional argument) writes UsageFault's message and
// returns false.
bool ReadOptions(const Arguments &args, const Options &options,
                 const std::function<bool(const std::string &argument, std::string &problem)> &positional,
                 const std::string &command, std::ostream &err);

// The positional reader of a command that takes one file: the first argument
// goes to `file`; another is refused with `second` ("only one scene file can
// be drawn").
std::function<bool(const std::string &argument, std::string &problem)> OneFileArgument(std::string &file,
                                                                                       std::string second);

// "quadralis-cli COMMAND: WHAT: PROBLEM" and the line "try 'quadralis-cli
// COMMAND --help'" on `err`; returns false.
bool UsageFault(const std::string &command, const std::string &what, const std::string &problem, std::ostream &err);

// "try 'quadralis-cli COMMAND --help'" ("try 'quadralis-cli --help'" without a
// command): the line under every usage fault.
std::string HelpHint(const std::string &command);

// One line for each option, "  --size WxH           surface size...", its
// other spelling beside it ("-o, --output OUT").
std::string OptionsUsage(const Options &options);

// One line of a usage text: "  " + left, then `help` in the options' column.
std::string UsageLine(const std::string &left, const std::string &help);

// The row of "-o OUT" / "--output OUT": stores a non-empty value into `output`.
Option OutputOption(const std::string &valueName, const std::string &help, std::string &output);

}  // namespace quadralis
