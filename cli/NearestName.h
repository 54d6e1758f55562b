#pragma once
// The name a user most likely meant: for "did you mean 'render'?" after a
// mistyped command, option or scene name.

#include <string>
#include <vector>

namespace quadralis {

// The candidate nearest to `typed` by edit distance (insertions, deletions,
// substitutions and swaps of neighbours each count one, case ignored) when it
// is near enough to be a slip: at most 2 edits, and fewer than half the
// typed length. Empty when none is.
std::string NearestName(const std::string &typed, const std::vector<std::string> &candidates);

// " (did you mean 'NAME'?)" for the nearest candidate, or empty.
std::string DidYouMean(const std::string &typed, const std::vector<std::string> &candidates);

}  // namespace quadralis
