#pragma once
// The distinct lines of an imported scene: each pair of vertices once,
// whichever way round it comes again, in the order first added.

#include <cstddef>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quadralis {

class EdgeSet {
public:
    // a and b are vertex numbers from 0, below 2^15 (a scene holds at most
    // kMaxSceneCount points). Adds the line (a + 1)-(b + 1) unless one
    // between a and b is there already.
    void add(int a, int b);
    size_t size() const { return lines_.size(); }

    // The edges of a face given as a scene holds it (point numbers from 1,
    // in order around it): each pair of neighbours, the last and the first
    // too, that are two points, the smaller number first.
    void addFace(std::span<const int> face);

    // Whether the line between points `from` and `to` (numbers from 1) is
    // there, either way round.
    bool holds(int from, int to) const;

    // 1-based, as a scene numbers its points.
    const std::vector<std::pair<int, int>> &lines() const { return lines_; }
    std::vector<std::pair<int, int>> takeLines() { return std::move(lines_); }

private:
    static unsigned key(int a, int b);  // of 0-based numbers
    std::unordered_set<unsigned> seen_;  // min * 2^15 + max: both fit 15 bits
    std::vector<std::pair<int, int>> lines_;
};

}  // namespace quadralis
