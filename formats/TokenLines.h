#pragma once
// The foreign scene formats' text as lines of blank-separated tokens. '#'
// starts a comment that runs to the end of its line; LF, CR LF or a lone CR
// ends a line; lines with no token are passed over. A UTF-8 byte-order mark
// at the start of the text is not part of it.
//
// A line's tokens are handed out one at a time, never gathered: a line of a
// hundred million tokens costs no memory.

#include <cstddef>
#include <string_view>

namespace quadralis {

class TokenLine {
public:
    // Of the text's lines, counted from 1.
    long long number() const { return number_; }
    // The next token of the line; false when it has no more.
    bool next(std::string_view &token);
    // Whether the line has another token.
    bool hasMore() const;
    // How many tokens the line has left (counted, not kept).
    size_t remaining() const;
    // The line's text after the tokens handed out, up to its comment,
    // without the blanks around it.
    std::string_view rest() const;

private:
    friend class TokenLines;
    long long number_ = 0;
    std::string_view rest_;  // the line after the tokens handed out, up to its comment
};

class TokenLines {
public:
    // `text` must outlive this and every TokenLine it fills.
    explicit TokenLines(std::string_view text);

    // Fills `line` with the next line that holds a token, its first token
    // not yet handed out; false (and an empty `line`) at the end of the text.
    bool next(TokenLine &line);

    // The number of the text's last line: where a fault at the end of the text is.
    long long lastLine() const;
    // The bytes after the line last read.
    size_t bytesLeft() const { return text_.size() - position_; }

private:
    std::string_view text_;
    size_t position_ = 0;
    long long lineNumber_ = 0;  // of the line last read
};

}  // namespace quadralis
