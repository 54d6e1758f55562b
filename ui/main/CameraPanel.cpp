// Setting a control from code runs that control's handler at once, nested,
// and the order of the steps below relies on it.

#include "ui/main/CameraPanel.h"

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "geometry/Item.h"
#include "core/NumberText.h"
#include "core/ViewText.h"
#include "geometry/Rounding.h"
#include "ui/main/HoldButton.h"
#include "ui/main/PanelControls.h"
#include "ui/main/Twips.h"

#include <QLineEdit>
#include <QScrollBar>

#include <optional>

namespace quadralis {

namespace {
std::optional<double> convert(const QLineEdit *box)
{
    return ConvertDecimal(box->text().toStdString());
}
}  // namespace

CameraPanel::CameraPanel(GlobalVariables &gv, Frontend &frontend, double dpi, QWidget *parent)
    : PanelFrame(QStringLiteral("Camera"), parent), gv_(gv), frontend_(frontend)
{
    setObjectName(QStringLiteral("fraCamera"));
    setGeometry(TwipsRect(8040, 3720, 1695, 1725, dpi));
    AddLabel(this, "Label5", QStringLiteral("Field of view"), 120, 300, 1035, 225, dpi);
    txtFOV = AddTextBox(this, QStringLiteral("txtFOV"), QStringLiteral("90"), 1080, 270, 525, 255, dpi);
    hscFOV = AddScrollBar(this, "hscFOV", 1, 180, 5, 90, 120, 555, 1485, 225, dpi);
    AddLabel(this, "Label9", QStringLiteral("Z         W"), 600, 840, 975, 255, dpi);
    AddLabel(this, "Label6", QStringLiteral("Zoom"), 120, 1080, 495, 225, dpi);
    for (int i = 0; i < 2; ++i) {
        const size_t s = static_cast<size_t>(i);
        const int left = i == 0 ? 600 : 1080;
        txtZoom[s] = AddTextBox(this, QStringLiteral("txtZoom(%1)").arg(i), QStringLiteral("5"), left, 1080, 525,
                                255, dpi);
        cmdZoom[s] = AddHoldButton(this, QStringLiteral("cmdZoom(%1)").arg(i), QStringLiteral("Z\u00FCm"), left,
                                   1320, 495, 255, dpi);
    }
    FitCaptions(this);
    txtFOV->setToolTip(QStringLiteral("Field of view in degrees, 1 to 180 (Ctrl + wheel on the display: 5 a notch)"));
    ShowBarValue(hscFOV, [](int v) { return QStringLiteral("Field of view: %1 degrees").arg(v); });
    Item(txtZoom, 0)->setToolTip(
        QStringLiteral("Distance of the Z camera, from 3D to the screen (the wheel on the display: 1 a notch)"));
    Item(txtZoom, 1)->setToolTip(
        QStringLiteral("Distance of the W camera, from 4D to 3D (Shift + wheel on the display: 1 a notch)"));
    for (int i = 0; i < 2; ++i)
        Item(cmdZoom, i)->setToolTip(QStringLiteral("Moves the %1 camera while a mouse button is held: left "
                                                    "0.1 \u00D7 Speed closer a step, right as far away, middle "
                                                    "five times as far away")
                                         .arg(QLatin1Char(i == 0 ? 'Z' : 'W')));

    // Start values are in place before this, so setting them raised nothing.
    connect(txtFOV, &QLineEdit::textChanged, this, &CameraPanel::txtFOV_Change);
    connect(hscFOV, &QScrollBar::valueChanged, this, &CameraPanel::hscFOV_Change);
    for (int i = 0; i < 2; ++i)
        connect(Item(txtZoom, i), &QLineEdit::textChanged, this, [this, i] { txtZoom_Change(i); });
}

void CameraPanel::stepZoom(int index, double step)
{
    // The step is subtracted, so a positive one brings the camera closer.
    StepTextBox(Item(txtZoom, index), step);
}

void CameraPanel::stepFieldOfView(double step)
{
    StepTextBox(txtFOV, step);
}

void CameraPanel::showCamera(double fieldOfView, double zoomZ, double zoomW)
{
    // A fraction that moves the bar comes back from it whole; typed again, it
    // rounds to where the bar now stands and stays as typed.
    const QString degrees = QString::fromStdString(FieldOfViewText(fieldOfView));
    txtFOV->setText(degrees);
    // With 45.3 the first call moves the bar to 45, which writes "45" back. The second finds the
    // bar already at 45, so nothing overwrites the text and 45.3 is stored. For a whole number the
    // second call changes nothing.
    txtFOV->setText(degrees);
    Item(txtZoom, 0)->setText(QString::fromStdString(ExactNumberText(zoomZ)));
    Item(txtZoom, 1)->setText(QString::fromStdString(ExactNumberText(zoomW)));
}

// Runs for typed text and for text written by the bar. Typing 60 moves the bar, whose handler
// writes the same "60" back without a change, and then 60 is stored. Typing 45.3 makes the bar
// write "45", which runs this handler again inside the first run.
void CameraPanel::txtFOV_Change()
{
    // An empty box is a moment in typing, so the stored angle stays and no message appears.
    if (txtFOV->text().isEmpty())
        return;
    const std::optional<double> typed = convert(txtFOV);
    if (!typed) {
        frontend_.ShowMessage("invalid");
        return;
    }
    if (*typed <= 0) {
        // Writing the text runs this handler again, and that inner run stores and draws; going on
        // here would repeat the work with the refused value.
        txtFOV->setText(QStringLiteral("1"));
        return;
    }
    if (*typed > 180) {
        txtFOV->setText(QStringLiteral("180"));
        return;
    }
    // A change that came from the bar must not be sent back to it.
    if (!fovChangeFromBar_) {
        // Halves go to the even neighbour: 44.5 moves the bar to 44, 45.5 to 46.
        const double whole = RoundHalfEven(*typed);
        // The bar refuses what lies outside its range (0.3 rounds to 0).
        if (whole < hscFOV->minimum() || whole > hscFOV->maximum()) {
            frontend_.ShowMessage("invalid");
            return;
        }
        hscFOV->setValue(static_cast<int>(whole));
    }
    fovChangeFromBar_ = false;
    // Read again, because moving the bar may have replaced the text: after 45.3 it now says 45,
    // and that is what gets stored.
    const std::optional<double> value = convert(txtFOV);
    if (!value) {
        frontend_.ShowMessage("invalid");
        return;
    }
    // The box holds degrees, the stored value is in radians: 90 becomes half of pi.
    gv_.FieldOfView = *value * (kPi / 180);
    frontend_.RenderScene();
}

void CameraPanel::hscFOV_Change()
{
    // Set before the text is written, since the text's handler runs inside setText and looks at it
    // there.
    fovChangeFromBar_ = true;
    txtFOV->setText(QString::number(hscFOV->value()));
    // Where the text already read so, no change ran to clear the marker; a
    // marker left set would keep the next typed value from moving the bar.
    fovChangeFromBar_ = false;
}

void CameraPanel::txtZoom_Change(int index)
{
    QLineEdit *box = Item(txtZoom, index);
    if (box->text().isEmpty())
        return;
    const std::optional<double> value = convert(box);
    if (!value) {
        // Reported before the box is overwritten, while the refused text can still be quoted.
        frontend_.ShowMessage("invalid value: " + box->text().toStdString());
        // The nested run for "5" stores 5 and draws, so by the time the signal goes out the camera
        // and the box agree again, and this run has nothing left to store.
        box->setText(QStringLiteral("5"));
        emit zoomTextRefused();
        return;
    }
    (index == 0 ? gv_.ZoomZ : gv_.ZoomW) = *value;
    frontend_.RenderScene();
}

}  // namespace quadralis
