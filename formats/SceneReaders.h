#pragma once
// What the table of readers behind ImportSceneText shares: the header, the
// record reader and the rows' read functions.

#include "formats/SceneImport.h"
#include "formats/TokenLines.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quadralis {

// The first fault a reader meets; line 0 when it is not on one line.
struct ReadFault {
    long long line = 0;
    std::string message;
};

// A file's first line or lines: the keyword, the dimension and the counts.
struct FormatHeader {
    int dimension = 3;
    std::vector<long long> counts;
    long long countsLine = 0;
};

// How a record that lists numbers ("n m1 ... mn [colour]") is named in messages.
struct ListRecord {
    const char *records;    // "faces": for "the file ends after 3 of 6 faces"
    const char *record;     // "face": "a face of 5 vertices lists 4"
    const char *members;    // "vertices"
    const char *count;      // "the face's vertex count": "... '-1' is not a non-negative integer"
    const char *member;     // "vertex number": "vertex number 8 is not below the vertex count 8"
    const char *limitName;  // "vertex count"
};

// The records of an OFF- or SKEL-family text, line by line, and the first fault.
class RecordReader {
public:
    explicit RecordReader(std::string_view text) : lines_(text) {}

    // Sets the fault (the first one stays) and returns false.
    bool fail(long long line, std::string message);
    const ReadFault &fault() const { return fault_; }

    // The next line with a token. At the end of the text fails with "the
    // file ends after DONE of COUNT WHAT" at the last line.
    bool nextRecord(TokenLine &line, long long done, long long count, const char *what);
    // The next line with a token, false at the end of the text (no fault).
    bool nextLine(TokenLine &line) { return lines_.next(line); }
    long long lastLine() const { return lines_.lastLine(); }
    // The most records the rest of the text can hold: each takes a token and
    // a line end, two bytes at least. What a list of records may reserve
    // for a header's count, which a short file cannot hold.
    long long recordsLeft() const { return static_cast<long long>(lines_.bytesLeft() / 2 + 1); }

    // A count or index: decimal digits only. Fails with "WHAT 'TOKEN' is not
    // a non-negative integer", or "... is too large" beyond 63 bits.
    bool wholeNumber(std::string_view token, long long line, const char *what, long long &out);
    // wholeNumber, then below `limit`: "WHAT TOKEN is not below the LIMITNAME LIMIT".
    bool index(std::string_view token, long long line, const char *what, long long limit, const char *limitName,
               long long &out);

    // Reads the next of `count` records of `form` (`done` read so far) from
    // its line: n, then n numbers each below `limit`, handed to `member` one
    // by one as they are read (it returns false, with the fault set, to stop
    // the reading). Values after them are a colour, counted in scene.colours.
    bool readList(const ListRecord &form, long long done, long long count, long long limit,
                  const std::function<bool(long long member)> &member, ImportedScene &scene);

    // Reads `count` vertex records of `values` coordinates each (extra values
    // on a record's line are a colour, counted in scene.colours) into
    // scene.geometry.points, X Y Z and W when there are four, W = 0 with three.
    // With `homogeneous` the fourth value divides the first three and W = 0.
    bool readVertices(long long count, int values, bool homogeneous, ImportedScene &scene);

    // Refuses more than kMaxSceneCount WHAT ("points" or "lines") with the
    // scene parser's message.
    bool withinSceneLimit(long long count, long long line, const char *what);
    // Refuses a line beyond kMaxSceneCount as soon as it is found, before the
    // rest is read: "Too many lines in input file: more than 32767 ...".
    bool withinLineLimit(size_t lines, long long line);

    // After the last record the counts promise: refuses a line that still
    // holds a token, quoting it.
    bool atEnd(const FormatHeader &header, const char *countNames);

    // The line being read.
    const TokenLine &record() const { return line_; }

private:
    TokenLines lines_;
    TokenLine line_;  // the record being read, its buffer reused
    ReadFault fault_;
    bool failed_ = false;
};

// 'TOKEN', for messages: QuotedExcerpt, at most 40 characters, escaped.
std::string Quoted(std::string_view token);

// The rows' readers.
bool ReadOffRecords(RecordReader &reader, const FormatHeader &header, ImportedScene &scene);
bool ReadFourOffRecords(RecordReader &reader, const FormatHeader &header, ImportedScene &scene);
bool ReadSkelRecords(RecordReader &reader, const FormatHeader &header, ImportedScene &scene);

}  // namespace quadralis
