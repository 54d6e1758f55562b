#include "formats/TokenLines.h"

namespace quadralis {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// Where the line that starts at `from` ends (its LF, CR or the end of the
// text), and where the next one starts.
struct LineSpan {
    size_t end;
    size_t next;
};

LineSpan lineAt(std::string_view text, size_t from)
{
    size_t end = from;
    while (end < text.size() && !isLineEnd(text[end]))
        ++end;
    size_t next = end;
    if (next < text.size())
        next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
    return {end, next};
}

size_t skipBlanks(std::string_view text, size_t i)
{
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

}  // namespace

bool TokenLine::next(std::string_view &token)
{
    const size_t start = skipBlanks(rest_, 0);
    size_t end = start;
    while (end < rest_.size() && !isBlank(rest_[end]))
        ++end;
    token = rest_.substr(start, end - start);
    rest_.remove_prefix(end);
    return !token.empty();
}

bool TokenLine::hasMore() const
{
    return skipBlanks(rest_, 0) < rest_.size();
}

size_t TokenLine::remaining() const
{
    size_t count = 0;
    for (size_t i = skipBlanks(rest_, 0); i < rest_.size(); i = skipBlanks(rest_, i)) {
        ++count;
        while (i < rest_.size() && !isBlank(rest_[i]))
            ++i;
    }
    return count;
}

std::string_view TokenLine::rest() const
{
    const size_t start = skipBlanks(rest_, 0);
    size_t end = rest_.size();
    while (end > start && isBlank(rest_[end - 1]))
        --end;
    return rest_.substr(start, end - start);
}

TokenLines::TokenLines(std::string_view text) : text_(text)
{
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text_.remove_prefix(kByteOrderMark.size());
}

bool TokenLines::next(TokenLine &line)
{
    while (position_ < text_.size()) {
        ++lineNumber_;
        const LineSpan span = lineAt(text_, position_);
        std::string_view content = text_.substr(position_, span.end - position_);
        content = content.substr(0, content.find('#'));
        position_ = span.next;
        line.number_ = lineNumber_;
        line.rest_ = content;
        if (line.hasMore())
            return true;
    }
    line = TokenLine();
    return false;
}

long long TokenLines::lastLine() const
{
    // Lines read so far, plus those still ahead of the reading position.
    long long lines = lineNumber_;
    for (size_t i = position_; i < text_.size(); i = lineAt(text_, i).next)
        ++lines;
    return lines == 0 ? 1 : lines;
}

}  // namespace quadralis
