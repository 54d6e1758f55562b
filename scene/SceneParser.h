#pragma once
// Turns the whole text of a ".4d" scene file into the scene state.

#include "core/Frontend.h"
#include "core/GlobalVariables.h"

#include <string>
#include <string_view>

namespace quadralis {

enum class ParseOutcome { ParseOk, ParseNoPoints, ParseFailed };

enum class ParseState : int {
    Outside = 0,
    PointX = 1,
    PointY = 2,
    PointZ = 3,
    PointW = 4,
    PointFull = 5,
    LineFrom = 6,
    LineTo = 7,
};

// Counts the records, sizes Points, Lines and both screen arrays, and fills
// Points and Lines. Text is taken byte for byte; only CR LF breaks a line.
// A ".4d" text holds no faces or cells: Faces and Cells are emptied wherever
// the counts change.
// ParseNoPoints: no "[" outside comments (counts 0, arrays untouched).
// ParseFailed: an error was reported through `frontend` (parse errors 2..8 and
// out-of-range numbers empty the scene; too many records leave it untouched).
ParseOutcome ParseSceneText(GlobalVariables &gv, std::string_view text, Frontend &frontend);

// Empties Points and Lines and shows "Error  <code> in input file near line  <line>".
void ReportParseError(GlobalVariables &gv, int code, int line, Frontend &frontend);

// The texts of the parser's messages, for callers that need them without a frontend.
std::string ParseErrorMessage(int code, int line);
std::string NumberOutOfRangeMessage(int line);
std::string TooManyRecordsMessage(const char *what, long long count);
// The same where counting stopped at the first record past the limit:
// "Too many lines in input file: more than 32767 (at most 32767)".
std::string TooManyRecordsMessage(const char *what);

}  // namespace quadralis
