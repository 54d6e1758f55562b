#include "formats/EdgeSet.h"

#include <algorithm>

namespace quadralis {

unsigned EdgeSet::key(int a, int b)
{
    return static_cast<unsigned>(std::min(a, b)) << 15 | static_cast<unsigned>(std::max(a, b));
}

void EdgeSet::add(int a, int b)
{
    if (seen_.insert(key(a, b)).second)
        lines_.emplace_back(a + 1, b + 1);
}

void EdgeSet::addFace(std::span<const int> face)
{
    const size_t n = face.size();
    for (size_t i = 0; n > 1 && i < n; ++i) {
        const int a = face[i], b = face[(i + 1) % n];
        if (a != b)
            add(std::min(a, b) - 1, std::max(a, b) - 1);
    }
}

bool EdgeSet::holds(int from, int to) const
{
    return from >= 1 && to >= 1 && from <= 32768 && to <= 32768 && seen_.count(key(from - 1, to - 1)) > 0;
}

}  // namespace quadralis
