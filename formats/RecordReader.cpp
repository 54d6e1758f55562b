/*
 * Reads a scene file record by record, turning tokens into checked numbers, vertices and lists.
 * Methods that meet a fault pass its line and message to fail and return false, so callers can
 * chain them with && and stop there. The vertex and list readers share one line buffer, which
 * holds the record read last, and a format's reader must take its records in file order. The check
 * for surplus records belongs after the last of them.
 */
#include "formats/SceneReaders.h"

#include "core/GlobalVariables.h"
#include "core/NumberText.h"
#include "core/QuotedText.h"
#include "scene/SceneParser.h"

#include <array>
#include <cmath>
#include <limits>

namespace quadralis {

namespace {

// The largest magnitude whose general form (15 significant digits), as the
// ".4d" writer puts it, still reads back as a finite number: one more in
// the 15th digit rounds above the largest double.
constexpr double kLargestWritable = 1.79769313486231e308;

bool writable(double value) { return std::fabs(value) <= kLargestWritable; }  // false for NaN

}  // namespace

std::string Quoted(std::string_view token)
{
    return QuotedExcerpt(token);
}

bool RecordReader::fail(long long line, std::string message)
{
    // The first fault wins: a later call while the callers unwind leaves the stored line and
    // message alone. The constant false lets a caller report and return in one statement.
    if (!failed_) {
        failed_ = true;
        fault_ = {line, std::move(message)};
    }
    return false;
}

bool RecordReader::nextRecord(TokenLine &line, long long done, long long count, const char *what)
{
    if (lines_.next(line))
        return true;
    return fail(lines_.lastLine(), "the file ends after " + std::to_string(done) + " of " + std::to_string(count) +
                                       ' ' + what);
}

bool RecordReader::wholeNumber(std::string_view token, long long line, const char *what, long long &out)
{
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9')
            return fail(line, std::string(what) + ' ' + Quoted(token) + " is not a non-negative integer");
        const int digit = c - '0';
        // Tested before the multiplication, so that value * 10 + digit cannot overflow. The
        // largest long long ends in 7: when value is that maximum divided by 10, a digit of 7
        // still passes and 8 is refused.
        if (value > (kMax - digit) / 10)
            return fail(line, std::string(what) + ' ' + Quoted(token) + " is too large");
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

bool RecordReader::index(std::string_view token, long long line, const char *what, long long limit,
                         const char *limitName, long long &out)
{
    if (!wholeNumber(token, line, what, out))
        return false;
    // The limit itself is excluded: with 8 vertices, 0 to 7 pass and 8 fails. By then out has
    // already been overwritten.
    if (out >= limit)
        return fail(line, std::string(what) + ' ' + Excerpt(token) + " is not below the " + limitName + ' ' +
                              std::to_string(limit));
    return true;
}

// Reads one record, a count and then that many numbers, handing them to member one at a time once
// they are known to lie in 0..limit-1. A member that returns false must have reported the fault
// itself, as nothing is added here. The count reserves no memory, so a huge one simply fails when
// the line runs out of tokens.
bool RecordReader::readList(const ListRecord &form, long long done, long long count, long long limit,
                            const std::function<bool(long long member)> &member, ImportedScene &scene)
{
    if (!nextRecord(line_, done, count, form.records))
        return false;
    std::string_view token;
    line_.next(token);
    long long n = 0;
    if (!wholeNumber(token, line_.number(), form.count, n))
        return false;
    for (long long listed = 0; listed < n; ++listed) {
        if (!line_.next(token))
            return fail(line_.number(), std::string("a ") + form.record + " of " + std::to_string(n) + ' ' +
                                            form.members + " lists " + std::to_string(listed));
        long long m = 0;
        if (!index(token, line_.number(), form.member, limit, form.limitName, m) || !member(m))
            return false;
    }
    // Adds 1 when tokens are left over and 0 otherwise, so a colour counts once however many
    // numbers it has.
    scene.colours += line_.hasMore();
    return true;
}

bool RecordReader::readVertices(long long count, int values, bool homogeneous, ImportedScene &scene)
{
    std::vector<Vector4> &points = scene.geometry.points;
    points.reserve(points.size() + static_cast<size_t>(count));  // callers keep count within the scene's limit
    TokenLine &line = line_;
    for (long long k = 0; k < count; ++k) {
        if (!nextRecord(line, k, count, "vertices"))
            return false;
        std::array<double, 4> c{};
        std::array<std::string_view, 4> tokens{};
        for (int i = 0; i < values; ++i) {
            std::string_view &token = tokens[static_cast<size_t>(i)];
            if (!line.next(token))
                return fail(line.number(), "a vertex has " + std::to_string(i) + " coordinates, " +
                                               std::to_string(values) + " expected");
            const std::optional<double> v = ConvertDecimal(token);
            if (!v)
                return fail(line.number(), "coordinate " + Quoted(token) + " is not a finite number");
            if (!writable(*v))
                return fail(line.number(), "coordinate " + Quoted(token) + " is beyond the largest a scene can hold (" +
                                               GeneralForm(kLargestWritable) + ")");
            c[static_cast<size_t>(i)] = *v;
        }
        if (homogeneous) {
            const double divisor = c[3];
            if (divisor == 0)
                return fail(line.number(), "the vertex's fourth coordinate, its divisor, is 0");
            // The vertex 4 6 8 2 becomes 2 3 4 with W = 0. The quotients are tested again because
            // a small divisor can push them out of range: 1e300 divided by 1e-10 is already
            // infinite.
            for (size_t i = 0; i < 3; ++i) {
                c[i] /= divisor;
                if (!writable(c[i]))
                    return fail(line.number(), "dividing by the fourth coordinate " + Quoted(tokens[3]) +
                                                   " leaves the range a scene can hold");
            }
            c[3] = 0;
        }
        scene.colours += line.hasMore();
        points.push_back(MakeVector4(c[0], c[1], c[2], c[3]));
    }
    return true;
}

bool RecordReader::withinSceneLimit(long long count, long long line, const char *what)
{
    return count <= kMaxSceneCount || fail(line, TooManyRecordsMessage(what, count));
}

bool RecordReader::withinLineLimit(size_t lines, long long line)
{
    return lines <= static_cast<size_t>(kMaxSceneCount) || fail(line, TooManyRecordsMessage("lines"));
}

bool RecordReader::atEnd(const FormatHeader &header, const char *countNames)
{
    TokenLine extra;
    if (!lines_.next(extra))
        return true;
    // "V F E = 3 1 0": as many of the names as the header gave counts.
    std::string names;
    std::string values;
    std::string_view rest = countNames;
    for (const long long count : header.counts) {
        if (!names.empty()) {
            names += ' ';
            values += ' ';
        }
        // Takes one name per count, so "V F E C (or V F E)" gives "V F E" for three counts and "V
        // F E C" for four, and the words after them go unused. Without a blank, substr takes what
        // is left.
        const size_t blank = rest.find(' ');
        names += rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        values += std::to_string(count);
    }
    return fail(extra.number(), "more records than the counts " + names + " = " + values + " promise: " +
                                    Quoted(extra.rest()));
}

}  // namespace quadralis
