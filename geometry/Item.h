#pragma once
// Element `index` of a vector or array indexed by an int, as the scene's point
// and line numbers (1-based) and the window's control arrays are. The one place
// the int-to-size_t conversion is written; like operator[], it checks nothing.

#include <cstddef>

namespace quadralis {

template <typename Array>
constexpr decltype(auto) Item(Array &array, int index)
{
    return array[static_cast<std::size_t>(index)];
}

}  // namespace quadralis
