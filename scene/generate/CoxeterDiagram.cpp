#include "scene/generate/CoxeterDiagram.h"

#include "core/QuotedText.h"

#include <algorithm>

namespace quadralis {

namespace {

constexpr size_t kLength = 7;  // four nodes and three branches
constexpr const char *kNodeWanted = "a node: 'x' (ringed) or 'o'";
constexpr const char *kBranchWanted = "a branch: 2 (none), 3, 4 or 5";

// "'q' at position 5 is not a node: ...": the whole character at i (every
// one before it is ASCII), or its byte when none starts there.
std::string wrongCharacter(std::string_view text, size_t i, const char *wanted)
{
    std::string s = QuotedExcerpt(text.substr(i, std::max<size_t>(1, Utf8SequenceLength(text.substr(i)))));
    s += " at position ";
    s += std::to_string(i + 1);
    s += " is not ";
    s += wanted;
    return s;
}

}  // namespace

DiagramReading ReadCoxeterDiagram(std::string_view text)
{
    DiagramReading reading;
    const std::string name = "diagram " + QuotedExcerpt(text);
    CoxeterDiagram diagram;
    for (size_t i = 0; i < std::min(text.size(), kLength); ++i) {
        const char c = text[i];
        if (i % 2 == 0) {
            if (c != 'x' && c != 'o') {
                reading.error = name + ": " + wrongCharacter(text, i, kNodeWanted);
                return reading;
            }
            diagram.ringed[i / 2] = c == 'x';
        } else {
            if (c < '2' || c > '5') {
                reading.error = name + ": " + wrongCharacter(text, i, kBranchWanted);
                return reading;
            }
            diagram.branches[i / 2] = c - '0';
        }
    }
    if (text.size() < kLength) {
        reading.error = name + " ends early: position " + std::to_string(text.size() + 1) + " needs " +
                        (text.size() % 2 == 0 ? kNodeWanted : kBranchWanted);
        return reading;
    }
    if (text.size() > kLength) {
        reading.error = name + ": position " + std::to_string(kLength + 1) + " is past the fourth node";
        return reading;
    }
    if (std::none_of(diagram.ringed.begin(), diagram.ringed.end(), [](bool r) { return r; })) {
        reading.error = name + " has no ringed node ('x'): it has no vertex off the mirrors";
        return reading;
    }
    switch (SpaceOfMirrors(diagram.branches)) {
    case MirrorSpace::Spherical:
        reading.diagram = diagram;
        break;
    case MirrorSpace::Euclidean:
        reading.error = name + " has an infinite reflection group: it tiles Euclidean space, it is no polytope";
        break;
    case MirrorSpace::Hyperbolic:
        reading.error = name + " has an infinite reflection group: it tiles hyperbolic space, it is no polytope";
        break;
    }
    return reading;
}

std::string DiagramText(const CoxeterDiagram &diagram)
{
    std::string text;
    for (size_t i = 0; i < 4; ++i) {
        text += diagram.ringed[i] ? 'x' : 'o';
        if (i < 3)
            text += static_cast<char>('0' + diagram.branches[i]);
    }
    return text;
}

CoxeterDiagram Reversed(const CoxeterDiagram &diagram)
{
    CoxeterDiagram r;
    std::reverse_copy(diagram.ringed.begin(), diagram.ringed.end(), r.ringed.begin());
    std::reverse_copy(diagram.branches.begin(), diagram.branches.end(), r.branches.begin());
    return r;
}

}  // namespace quadralis
