#include "scene/SceneParser.h"

#include "geometry/Item.h"
#include "scene/NumberRule.h"
#include "core/NumberText.h"

#include <array>

namespace quadralis {

namespace {

// The first seven classes index the transition table; '#' and CR are handled
// before it.
enum class CharClass : uint8_t { OpenPoint, Comma, ClosePoint, OpenLine, Dash, CloseLine, Other, Hash, CarriageReturn };

constexpr std::array<CharClass, 256> makeClassTable()
{
    std::array<CharClass, 256> table{};
    table.fill(CharClass::Other);
    table[static_cast<unsigned char>('[')] = CharClass::OpenPoint;
    table[static_cast<unsigned char>(',')] = CharClass::Comma;
    table[static_cast<unsigned char>(']')] = CharClass::ClosePoint;
    table[static_cast<unsigned char>('(')] = CharClass::OpenLine;
    table[static_cast<unsigned char>('-')] = CharClass::Dash;
    table[static_cast<unsigned char>(')')] = CharClass::CloseLine;
    table[static_cast<unsigned char>('#')] = CharClass::Hash;
    table[static_cast<unsigned char>('\r')] = CharClass::CarriageReturn;
    return table;
}
constexpr std::array<CharClass, 256> kClassOf = makeClassTable();

enum class Action : uint8_t {
    None,         // ordinary character
    OpenPoint,    // value start = i + 1, state PointX
    StoreNext,    // store the value on the state's axis, next axis
    StoreClose,   // store the value on the state's axis, close the point
    OpenLine,     // value start = i + 1, state LineFrom
    LineDash,     // store the start number, state LineTo
    LineClose,    // store the end number, close the line
    Error,
};

struct Transition {
    Action action;
    int errorCode;
};

constexpr Transition N{Action::None, 0};
constexpr Transition E(int code) { return {Action::Error, code}; }

// Rows: character class; columns: ParseState 0..7.
constexpr Transition kTransitions[7][8] = {
    // Outside           PointX..PointW                                                   PointFull  LineFrom   LineTo
    /* [ */ {{Action::OpenPoint, 0}, E(2), E(2), E(2), E(2), E(2), E(2), E(2)},
    /* , */ {E(4), {Action::StoreNext, 0}, {Action::StoreNext, 0}, {Action::StoreNext, 0}, {Action::StoreNext, 0}, E(4), E(8), E(8)},
    /* ] */ {E(3), {Action::StoreClose, 0}, {Action::StoreClose, 0}, {Action::StoreClose, 0}, {Action::StoreClose, 0}, E(3), E(8), E(8)},
    /* ( */ {{Action::OpenLine, 0}, E(5), E(5), E(5), E(5), E(5), E(5), E(5)},
    /* - */ {N, N, N, N, N, N, {Action::LineDash, 0}, E(6)},
    /* ) */ {E(7), E(7), E(7), E(7), E(7), E(7), E(7), {Action::LineClose, 0}},
    /* . */ {N, N, N, N, N, N, N, N},
};

CharClass classOf(char c) { return kClassOf[static_cast<unsigned char>(c)]; }

bool isLineBreak(std::string_view text, size_t i)
{
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
}

// Where the comment that starts before `from` ends: the position of the CR of
// the next CR LF pair, or npos when the comment runs to the end of the text.
size_t commentEnd(std::string_view text, size_t from)
{
    for (size_t cr = text.find('\r', from); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
        if (isLineBreak(text, cr))
            return cr;
    }
    return std::string_view::npos;
}

struct Counts {
    long long points = 0;
    long long lines = 0;
};

Counts countRecords(std::string_view text)
{
    Counts counts;
    for (size_t i = 0; i < text.size(); ++i) {
        switch (classOf(text[i])) {
        case CharClass::OpenPoint:
            ++counts.points;
            break;
        case CharClass::OpenLine:
            ++counts.lines;
            break;
        case CharClass::Hash:
            // Nothing counts up to the CR LF that ends the comment.
            i = commentEnd(text, i + 1);
            if (i == std::string_view::npos)
                return counts;
            break;
        default:
            break;
        }
    }
    return counts;
}

// A ".4d" text holds no faces or cells: whatever replaces the points drops
// those of the scene before (clear() frees nothing, so it cannot fail).
void clearFaces(GlobalVariables &gv)
{
    gv.Faces.clear();
    gv.Cells.clear();
}

// What every failed parse leaves: Points and Lines with their zero slot 0
// only, both counts 0. The screen arrays keep the size the parse gave them.
void emptyScene(GlobalVariables &gv)
{
    SizeArray(gv.Points, 0);
    SizeArray(gv.Lines, 0);
    clearFaces(gv);
    gv.NumLines = 0;
    gv.NumPoints = 0;
}

}  // namespace

std::string ParseErrorMessage(int code, int line)
{
    return "Error " + SignedForm(code) + " in input file near line " + SignedForm(line);
}

std::string NumberOutOfRangeMessage(int line)
{
    return "Number out of range in input file near line " + SignedForm(line);
}

namespace {

std::string tooMany(const char *what, const std::string &count)
{
    return std::string("Too many ") + what + " in input file: " + count + " (at most " +
           std::to_string(kMaxSceneCount) + ")";
}

}  // namespace

std::string TooManyRecordsMessage(const char *what, long long count)
{
    return tooMany(what, std::to_string(count));
}

std::string TooManyRecordsMessage(const char *what)
{
    return tooMany(what, "more than " + std::to_string(kMaxSceneCount));
}

void ReportParseError(GlobalVariables &gv, int code, int line, Frontend &frontend)
{
    emptyScene(gv);
    frontend.ShowMessage(ParseErrorMessage(code, line));
}

ParseOutcome ParseSceneText(GlobalVariables &gv, std::string_view text, Frontend &frontend)
{
    const Counts counts = countRecords(text);
    // A text without points has no scene, however many lines it holds.
    if (counts.points == 0) {
        gv.NumPoints = 0;
        gv.NumLines = 0;
        clearFaces(gv);
        return ParseOutcome::ParseNoPoints;
    }
    // Refused before anything is touched, so the current scene stays whole.
    if (counts.points > kMaxSceneCount) {
        frontend.ShowMessage(TooManyRecordsMessage("points", counts.points));
        return ParseOutcome::ParseFailed;
    }
    if (counts.lines > kMaxSceneCount) {
        frontend.ShowMessage(TooManyRecordsMessage("lines", counts.lines));
        return ParseOutcome::ParseFailed;
    }

    // Memory for the new arrays is had before the old scene is touched, so
    // running out of it leaves the scene whole. An array that already has room
    // is refilled where it is: a reload asks for no memory at all.
    struct Resized {
        Vector4Array &array;
        int count;
        Vector4Array fresh;
    };
    Resized arrays[] = {{gv.Points, static_cast<int>(counts.points), {}},
                        {gv.ScreenPoints, static_cast<int>(counts.points), {}},
                        {gv.StereoScreenPoints, static_cast<int>(counts.points), {}},
                        {gv.Lines, static_cast<int>(counts.lines), {}}};
    for (Resized &a : arrays)
        if (a.array.capacity() < static_cast<size_t>(a.count) + 1)
            SizeArray(a.fresh, a.count);
    for (Resized &a : arrays) {
        if (a.fresh.empty())
            SizeArray(a.array, a.count);  // within its capacity: no allocation
        else
            a.array.swap(a.fresh);
    }
    gv.NumPoints = static_cast<int16_t>(counts.points);
    gv.NumLines = static_cast<int16_t>(counts.lines);
    clearFaces(gv);

    ParseState state = ParseState::Outside;
    size_t valueStart = 0;
    int nextPoint = 1;
    int nextLine = 1;
    int lineNumber = 1;

    for (size_t i = 0; i < text.size(); ++i) {
        const CharClass cls = classOf(text[i]);
        if (cls == CharClass::Other)
            continue;
        if (cls == CharClass::CarriageReturn) {  // a character like any other, save that CR LF counts a line
            lineNumber += isLineBreak(text, i);
            continue;
        }
        if (cls == CharClass::Hash) {
            // Skip the comment; its closing CR LF still counts, and the CR,
            // outside the comment again, is an ordinary character.
            i = commentEnd(text, i + 1);
            if (i == std::string_view::npos)
                break;
            ++lineNumber;
            continue;
        }

        const Transition &t = kTransitions[static_cast<int>(cls)][static_cast<int>(state)];
        if (t.action == Action::None)
            continue;
        if (t.action == Action::Error) {
            ReportParseError(gv, t.errorCode, lineNumber, frontend);
            return ParseOutcome::ParseFailed;
        }

        double value = 0;
        if (t.action != Action::OpenPoint && t.action != Action::OpenLine) {
            const NumberRuleResult number = ReadNumberRule(text.substr(valueStart, i - valueStart));
            if (number.outOfRange) {
                emptyScene(gv);
                frontend.ShowMessage(NumberOutOfRangeMessage(lineNumber));
                return ParseOutcome::ParseFailed;
            }
            value = number.value;
        }

        switch (t.action) {
        case Action::OpenPoint:
            valueStart = i + 1;
            state = ParseState::PointX;
            break;
        case Action::StoreNext:
            SetCoordinate(gv, static_cast<int>(state), value, nextPoint);
            valueStart = i + 1;
            state = static_cast<ParseState>(static_cast<int>(state) + 1);
            break;
        case Action::StoreClose:
            SetCoordinate(gv, static_cast<int>(state), value, nextPoint);
            ++nextPoint;
            state = ParseState::Outside;
            break;
        case Action::OpenLine:
            valueStart = i + 1;
            state = ParseState::LineFrom;
            break;
        case Action::LineDash:
            Item(gv.Lines, nextLine).X = value;
            valueStart = i + 1;
            state = ParseState::LineTo;
            break;
        case Action::LineClose:
            Item(gv.Lines, nextLine).Y = value;
            ++nextLine;
            state = ParseState::Outside;
            break;
        case Action::None:
        case Action::Error:
            break;
        }
    }
    return ParseOutcome::ParseOk;
}

}  // namespace quadralis
