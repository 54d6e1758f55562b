#pragma once
// The value of quadralis-cli's --matrix for a rotation: the 16 elements of
// MakeRotationMatrix row by row, each in 17 significant digits, so that the
// command reads back the very doubles.

#include "geometry/MathProcs.h"

#include <QString>
#include <QStringList>

namespace quadralis {

inline QString MatrixOption(const Matrix4 &m)
{
    QStringList elements;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            elements << QString::number(m(r, c), 'g', 17);
    return elements.join(',');
}

inline QString RotationMatrixOption(int first, int second, double degrees)
{
    return MatrixOption(*MakeRotationMatrix(first, second, degrees));
}

}  // namespace quadralis
