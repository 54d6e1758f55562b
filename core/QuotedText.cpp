#include "core/QuotedText.h"

#include <cstdio>

namespace quadralis {

namespace {

unsigned char byteAt(std::string_view text, size_t i) { return static_cast<unsigned char>(text[i]); }

bool continuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return c >= low && c <= high;
}

// The code point of a well-formed sequence of `length` bytes.
unsigned codePoint(std::string_view sequence)
{
    const unsigned char lead = byteAt(sequence, 0);
    if (sequence.size() == 1)
        return lead;
    unsigned value = lead & (0x7Fu >> sequence.size());
    for (size_t i = 1; i < sequence.size(); ++i)
        value = value << 6 | (byteAt(sequence, i) & 0x3Fu);
    return value;
}

void appendEscape(std::string &out, const char *format, unsigned value)
{
    char escape[12];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

}  // namespace

size_t Utf8SequenceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const unsigned char lead = byteAt(text, 0);
    // The second byte's range narrows where a lead allows overlong forms,
    // surrogates or code points past U+10FFFF.
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || !continuation(byteAt(text, 1), low, high))
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!continuation(byteAt(text, i)))
            return 0;
    }
    return length;
}

std::string Excerpt(std::string_view text, size_t characters)
{
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < text.size(); ++shown) {
        if (shown == characters)
            return out + "\xE2\x80\xA6";  // …
        const size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0) {
            appendEscape(out, "\\x%02X", byteAt(text, i));
            ++i;
            continue;
        }
        const std::string_view sequence = text.substr(i, length);
        const unsigned c = codePoint(sequence);
        if (c < 0x20 || c == 0x7F)
            appendEscape(out, "\\x%02X", c);
        else if (c >= 0x80 && c <= 0x9F)
            appendEscape(out, "\\u%04X", c);
        else if (c == '\\')
            out += "\\\\";
        else
            out += sequence;
        i += length;
    }
    return out;
}

std::string QuotedExcerpt(std::string_view text)
{
    return '\'' + Excerpt(text) + '\'';
}

}  // namespace quadralis
