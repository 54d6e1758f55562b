#pragma once
// Text from a file or the command line, fit to quote in a message: short,
// and harmless on a terminal whatever bytes it holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace quadralis {

// How many characters of an offending text a message shows.
inline constexpr size_t kExcerptCharacters = 40;

// At most `characters` characters of `text`, then "…" when there are more.
// Control characters (C0, DEL, C1), a backslash and every byte that is not
// part of a well-formed UTF-8 sequence are shown escaped, each counting as
// one character: a byte as \xHH, a C1 character as \uHHHH, the backslash as
// \\. Well-formed UTF-8 is kept whole, never cut inside a sequence.
std::string Excerpt(std::string_view text, size_t characters = kExcerptCharacters);

// The whole of `text` with Excerpt's escapes: for names the user typed
// (paths, option names), which a message shows in full.
inline std::string Escaped(std::string_view text)
{
    return Excerpt(text, std::string_view::npos);
}

// Excerpt(text) between single quotes: 'a b'.
std::string QuotedExcerpt(std::string_view text);

// The length in bytes of the well-formed UTF-8 sequence that starts `text`,
// or 0 when none does (an empty text, a stray or truncated byte).
size_t Utf8SequenceLength(std::string_view text);

}  // namespace quadralis
