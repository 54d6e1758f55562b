#pragma once
// What must hold after every event of the soak: the shared state's counts and
// arrays, the view values against the controls that set them, and the tool
// windows' own rules. Each check returns the problems it found, in words.

#include "core/GlobalVariables.h"
#include "geometry/MathProcs.h"
#include "core/NumberText.h"
#include "ui/main/frmMain.h"
#include "ui/tools/frmMatrix.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>

#include <cmath>
#include <map>

namespace quadralis {

namespace soak {

inline QString Describe(const Vector4 &v)
{
    return QString("(%1, %2, %3, %4)").arg(v.X).arg(v.Y).arg(v.Z).arg(v.W);
}

// Counts in 0..32767, every array large enough for its count, slot 0 zero.
inline QStringList StateProblems(const GlobalVariables &gv)
{
    QStringList problems;
    auto count = [&](const char *name, int value) {
        if (value < 0 || value > kMaxSceneCount)
            problems << QString("%1 = %2 is outside 0..32767").arg(name).arg(value);
    };
    count("NumPoints", gv.NumPoints);
    count("NumLines", gv.NumLines);

    auto array = [&](const char *name, const Vector4Array &a, int n) {
        // At process start the arrays have no slots at all and the counts are 0.
        if (n > 0 && a.size() < static_cast<size_t>(n) + 1)
            problems << QString("%1 has %2 slots for a count of %3").arg(name).arg(a.size()).arg(n);
        if (!a.empty() && !(a[0] == Vector4{}))
            problems << QString("%1 slot 0 is %2").arg(name, Describe(a[0]));
    };
    array("Points", gv.Points, gv.NumPoints);
    array("RotatedPoints", gv.RotatedPoints, gv.NumPoints);
    array("ScreenPoints", gv.ScreenPoints, gv.NumPoints);
    array("StereoScreenPoints", gv.StereoScreenPoints, gv.NumPoints);
    array("Lines", gv.Lines, gv.NumLines);

    if (gv.DrawBuffer != 0 && gv.DrawBuffer != 1)
        problems << QString("DrawBuffer = %1").arg(gv.DrawBuffer);
    if (gv.BufferSelect != (gv.DrawBuffer != 0))
        problems << "BufferSelect does not follow DrawBuffer";
    if (gv.HoverPoint < 0 || gv.HoverPoint > kMaxSceneCount)
        problems << QString("HoverPoint = %1").arg(gv.HoverPoint);

    for (double v : {gv.ZoomZ, gv.ZoomW, gv.Translation.X, gv.Translation.Y, gv.Translation.Z, gv.Translation.W,
                     gv.FieldOfView, gv.MotionSpeed, gv.StereoDepth})
        if (!std::isfinite(v))
            problems << "a view value is not finite";
    if (!(gv.FieldOfView > 0 && gv.FieldOfView <= kPi + 1e-12))
        problems << QString("FieldOfView = %1 rad").arg(gv.FieldOfView, 0, 'g', 17);
    return problems;
}

// The view values are what their controls say: a box whose text is a number
// holds the value in effect, the bars hold speed and depth.
inline QStringList ControlProblems(const GlobalVariables &gv, const frmMain &window)
{
    QStringList problems;
    auto box = [&](const QString &name) { return window.findChild<QLineEdit *>(name); };
    auto bar = [&](const QString &name) { return window.findChild<QScrollBar *>(name); };
    auto agrees = [&](const QString &name, double value) {
        const std::optional<double> typed = ConvertDecimal(box(name)->text().toStdString());
        if (typed && *typed != value)
            problems << QString("%1 reads \"%2\" but the value in effect is %3")
                            .arg(name, box(name)->text().left(40))
                            .arg(value, 0, 'g', 17);
    };
    agrees("txtZoom(0)", gv.ZoomZ);
    agrees("txtZoom(1)", gv.ZoomW);
    agrees("txtTrans(0)", gv.Translation.X);
    agrees("txtTrans(1)", gv.Translation.Y);
    agrees("txtTrans(2)", gv.Translation.Z);
    agrees("txtTrans(3)", gv.Translation.W);
    // The field of view box holds degrees; a value the bar cannot take
    // (below one half) is refused and leaves the old value in effect.
    const std::optional<double> fov = ConvertDecimal(box("txtFOV")->text().toStdString());
    if (fov && *fov > 0.5 && *fov <= 180 && *fov * (kPi / 180) != gv.FieldOfView)
        problems << QString("txtFOV reads \"%1\" but the field of view is %2 rad")
                        .arg(box("txtFOV")->text().left(40))
                        .arg(gv.FieldOfView, 0, 'g', 17);
    if (bar("hscSpeed")->value() != gv.MotionSpeed)
        problems << QString("hscSpeed is %1, MotionSpeed %2").arg(bar("hscSpeed")->value()).arg(gv.MotionSpeed);
    if (bar("hscStereo")->value() != gv.StereoDepth)
        problems << QString("hscStereo is %1, StereoDepth %2").arg(bar("hscStereo")->value()).arg(gv.StereoDepth);
    return problems;
}

// Each tool window at most once; the matrix tool keeps two axes with ranks
// 3 and 2 (and a permutation of 0..3); the list's bar stays in its range.
inline QStringList ToolProblems(const frmMain &window)
{
    QStringList problems;
    std::map<QString, int> open;
    for (const QWidget *w : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->windowType() == Qt::Window && w->isVisible())
            ++open[w->objectName()];
    for (const auto &[name, count] : open)
        if (count > 1)
            problems << QString("%1 windows of %2").arg(count).arg(name);
    if (const QWidget *matrix = window.findChild<QWidget *>("frmMatrix", Qt::FindDirectChildrenOnly)) {
        int checked = 0;
        int rankSum = 0;
        for (int i = 0; i < 4; ++i) {
            const auto *axis = matrix->findChild<QCheckBox *>(QString("chkRAxis(%1)").arg(i));
            const int rank = frmMatrix::rankOf(axis);
            rankSum += 1 << rank;
            if (axis->isChecked()) {
                ++checked;
                if (rank < 2)
                    problems << QString("chkRAxis(%1) is checked with rank %2").arg(i).arg(rank);
            } else if (rank >= 2) {
                problems << QString("chkRAxis(%1) is unchecked with rank %2").arg(i).arg(rank);
            }
        }
        if (checked != 2)
            problems << QString("%1 rotation axes checked").arg(checked);
        if (rankSum != 0b1111)
            problems << "the axis ranks are not 0, 1, 2 and 3";
    }
    if (const QWidget *list = window.findChild<QWidget *>("frmShowPoints", Qt::FindDirectChildrenOnly)) {
        const auto *bar = list->findChild<QScrollBar *>("VScroll1");
        if (bar->minimum() != 1 || bar->maximum() < 1 || bar->maximum() > kMaxSceneCount - 8 ||
            bar->value() < bar->minimum() || bar->value() > bar->maximum())
            problems << QString("VScroll1 range %1..%2, value %3").arg(bar->minimum()).arg(bar->maximum()).arg(bar->value());
    }
    return problems;
}

}  // namespace soak

}  // namespace quadralis
