/*
 * Picks the known name closest to a mistyped one and words it as a hint for the end of an error
 * message. Case is ignored in the comparison, but the hint shows the candidate as it is spelled in
 * the list. When nothing is near enough, NearestName returns an empty string and DidYouMean adds
 * nothing.
 */
#include "cli/NearestName.h"

#include <algorithm>
#include <cctype>

namespace quadralis {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Optimal string alignment distance: Levenshtein with swaps of neighbours.
size_t editDistance(const std::string &a, const std::string &b)
{
    // d[i][j] is the cost of turning the first i characters of `a` into the first j of `b`.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of neighbours counts as one edit: "ab" to "ba" costs 1, not two
            // substitutions.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::string NearestName(const std::string &typed, const std::vector<std::string> &candidates)
{
    constexpr size_t kMaxEdits = 2;
    if (typed.size() > 256)  // no slip of a finger
        return {};
    const std::string key = lower(typed);
    std::string best;
    size_t bestDistance = kMaxEdits + 1;
    for (const std::string &candidate : candidates) {
        const size_t distance = editDistance(key, lower(candidate));
        // Strictly less, so the earliest of equally near candidates wins. Fewer than half the
        // typed characters may be wrong: four typed allow one edit (2 < 4) but not two, five allow
        // two (4 < 5).
        if (distance < bestDistance && 2 * distance < typed.size()) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

std::string DidYouMean(const std::string &typed, const std::vector<std::string> &candidates)
{
    const std::string nearest = NearestName(typed, candidates);
    return nearest.empty() ? std::string() : " (did you mean '" + nearest + "'?)";
}

}  // namespace quadralis
