#pragma once
// The program's one rounding to a whole number: to the nearest, ties to the
// even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).

#include <cmath>
#include <cstdint>

namespace quadralis {

// Nearest whole number, ties to even; NaN and infinities come back unchanged.
// std::rint under the default rounding mode (the program never changes it):
// the compiler's own rounding, which no optimisation of floating-point sums
// (such as -ffast-math) can fold away, exact over the whole range of a double
// and expanded inline (std::nearbyint gives the same values but is a library
// call that saves and restores the floating-point state, several times the
// cost of a pixel for the raster canvas, which rounds every end it draws).
inline double RoundHalfEven(double value)
{
    return std::rint(value);
}

// RoundHalfEven into a 16-bit signed integer: results beyond its range give
// 32767 or -32768 by their sign, NaN gives -32768.
inline int16_t RoundHalfEvenToInt16(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -32768 && r <= 32767))
        return r > 0 ? int16_t(32767) : int16_t(-32768);
    return static_cast<int16_t>(r);
}

}  // namespace quadralis
