// The handlers of the Camera, Translation and Render panels. Setting a control
// from code runs that control's handler at once, nested, and the order of the
// steps below relies on it.

#include "ui/main/frmMain.h"

#include "geometry/Item.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/CursorFile.h"
#include "core/NumberText.h"
#include "geometry/Rounding.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>

namespace quadralis {

namespace {
std::optional<double> convert(const QLineEdit *box)
{
    return ConvertDecimal(box->text().toStdString());
}
}  // namespace

void frmMain::txtFOV_Change()
{
    if (txtFOV->text().isEmpty())
        return;
    const std::optional<double> typed = convert(txtFOV);
    if (!typed) {
        showMessage("invalid");
        return;
    }
    if (*typed <= 0) {
        txtFOV->setText(QStringLiteral("1"));
        return;
    }
    if (*typed > 180) {
        txtFOV->setText(QStringLiteral("180"));
        return;
    }
    if (!fovChangeFromBar_) {
        const double whole = RoundHalfEven(*typed);
        // The bar refuses what lies outside its range (0.3 rounds to 0).
        if (whole < hscFOV->minimum() || whole > hscFOV->maximum()) {
            showMessage("invalid");
            return;
        }
        hscFOV->setValue(static_cast<int>(whole));
    }
    fovChangeFromBar_ = false;
    const std::optional<double> value = convert(txtFOV);
    if (!value) {
        showMessage("invalid");
        return;
    }
    gv_.FieldOfView = *value * (kPi / 180);
    RenderScene();
}

void frmMain::hscFOV_Change()
{
    fovChangeFromBar_ = true;
    txtFOV->setText(QString::number(hscFOV->value()));
    // Where the text already read so, no change ran to clear the marker; a
    // marker left set would keep the next typed value from moving the bar.
    fovChangeFromBar_ = false;
}

void frmMain::txtZoom_Change(int index)
{
    QLineEdit *box = Item(txtZoom, index);
    if (box->text().isEmpty())
        return;
    const std::optional<double> value = convert(box);
    if (!value) {
        showMessage("invalid value: " + box->text().toStdString());
        box->setText(QStringLiteral("5"));
        DragHeld = false;
        return;
    }
    (index == 0 ? gv_.ZoomZ : gv_.ZoomW) = *value;
    RenderScene();
}

void frmMain::txtTrans_Change(int index)
{
    QLineEdit *box = Item(txtTrans, index);
    if (box->text().isEmpty())
        return;
    const std::optional<double> value = convert(box);
    if (!value) {
        showMessage("invalid value: " + box->text().toStdString());
        return;
    }
    double *const components[4] = {&gv_.Translation.X, &gv_.Translation.Y, &gv_.Translation.Z,
                                   &gv_.Translation.W};
    *components[index] = *value;
    RenderScene();
}

void frmMain::chkColorW_Click()
{
    if (chkColorW->isChecked() && chkStereo->isChecked())
        chkStereo->setChecked(false);
    RenderScene();
}

void frmMain::setDisplayCursor(const QString &fileName)
{
    // A missing or unreadable cursor file leaves the cursor as it is.
    const std::optional<QCursor> cursor = LoadCursorFile(QDir::currentPath() + QLatin1Char('/') + fileName);
    if (!cursor)
        return;
    picDisp[1]->setCursor(*cursor);
    picDisp[0]->setCursor(*cursor);
}

void frmMain::chkStereo_Click()
{
    if (chkStereo->isChecked())
        setDisplayCursor(QStringLiteral("blue.ico"));
    else
        setDisplayCursor(QStringLiteral("Cross.cur"));
    if (chkStereo->isChecked() && chkColorW->isChecked())
        chkColorW->setChecked(false);
    RenderScene();
}

void frmMain::chkGradient_Click()
{
    RenderScene();
}

void frmMain::hscLineWidth_Change()
{
    picDisp[0]->canvas().SetPenWidth(hscLineWidth->value());
    picDisp[1]->canvas().SetPenWidth(hscLineWidth->value());
    RenderScene();
}

void frmMain::hscSpeed_Change()
{
    gv_.MotionSpeed = hscSpeed->value();
}

void frmMain::hscStereo_Change()
{
    gv_.StereoDepth = hscStereo->value();
    RenderScene();
}

}  // namespace quadralis
