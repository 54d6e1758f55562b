/*
 * Builds JSON by joining finished pieces of text, with no tree of values behind it. JsonObject
 * keeps its members as text pairs and lays them out through JsonArray, so both share one layout.
 * Values go in unchecked: a caller must pass valid JSON, with plain strings put through JsonString
 * first.
 */
#include "cli/Json.h"

#include "core/NumberText.h"

#include <cstdio>

namespace quadralis {

namespace {

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is none.
size_t utf8Length(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so `text` must not be empty; the loop in JsonString sees to
    // that.
    const unsigned char lead = byte(0);
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and
    // leads above 0xF4 lie past U+10FFFF, so these give 0.
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) || (lead == 0xF0 && byte(1) < 0x90) ||
        (lead == 0xF4 && byte(1) > 0x8F))
        return 0;
    return length;
}

}  // namespace

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        const size_t length = utf8Length(text);
        if (length == 0) {
            // One replacement for each bad byte, then reading resumes at the next: E2 82 41 gives
            // two replacements and "A".
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out + '"';
}

std::string JsonNumber(double value)
{
    return GeneralForm(value);
}

std::string JsonArray(const std::vector<std::string> &values, bool oneLine)
{
    if (values.empty())
        return "[]";
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        out += i == 0 ? "" : ",";
        out += oneLine ? (i == 0 ? "" : " ") : "\n  ";
        // Nested lines move in with their array.
        for (char ch : values[i]) {
            out += ch;
            if (ch == '\n' && !oneLine)
                out += "  ";
        }
    }
    return out + (oneLine ? "]" : "\n]");
}

JsonObject &JsonObject::add(std::string_view key, std::string value)
{
    // A repeated key is not merged; it would be written twice.
    members_.emplace_back(JsonString(key), std::move(value));
    return *this;
}

std::string JsonObject::text(bool oneLine) const
{
    std::vector<std::string> items;
    for (const auto &[key, value] : members_)
        items.push_back(key + ": " + value);
    std::string out = JsonArray(items, oneLine);
    // Works for both layouts, since JsonArray's text starts with '[' and ends with ']'; with no
    // members "[]" becomes "{}".
    out.front() = '{';
    out.back() = '}';
    return out;
}

}  // namespace quadralis
