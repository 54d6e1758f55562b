#include "ui/main/RotationPanel.h"

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "geometry/Item.h"
#include "ui/main/HoldButton.h"
#include "ui/main/PanelControls.h"
#include "ui/main/Twips.h"

#include <QPushButton>

namespace quadralis {

RotationPanel::RotationPanel(GlobalVariables &gv, Frontend &frontend, double dpi, QWidget *parent)
    : PanelFrame(QStringLiteral("Rotation (screen)"), parent), gv_(gv), frontend_(frontend)
{
    setObjectName(QStringLiteral("fraRotation"));
    setGeometry(TwipsRect(8040, 0, 1695, 1695, dpi));
    struct Place {
        int left, top;
    };
    static constexpr Place kPlaces[kRotationPlaneCount] = {{1080, 360}, {600, 360}, {120, 360},
                                                           {120, 720},  {600, 720}, {1080, 720}};
    for (int i = 0; i < kRotationPlaneCount; ++i) {
        Item(cmdRotate, i) = AddHoldButton(this, QStringLiteral("cmdRotate(%1)").arg(i),
                                           QString::fromLatin1(kRotationPlanes[i].caption), kPlaces[i].left,
                                           kPlaces[i].top, 495, 375, dpi);
    }
    cmdRotReset = new QPushButton(QStringLiteral("Reset"), this);
    cmdRotReset->setObjectName(QStringLiteral("cmdRotReset"));
    cmdRotReset->setGeometry(TwipsRect(120, 1320, 1455, 255, dpi));
    FitCaptions(this);
    for (int i = 0; i < kRotationPlaneCount; ++i)
        Item(cmdRotate, i)
            ->setToolTip(QStringLiteral("Turns in the %1 plane while a mouse button is held: left by "
                                        "\u2212Speed degrees a step, right by +Speed, middle by +5 \u00D7 Speed")
                             .arg(QLatin1String(kRotationPlanes[i].caption)));
    cmdRotReset->setToolTip(QStringLiteral("Undoes every turn: the scene as loaded"));

    connect(cmdRotReset, &QPushButton::clicked, this, &RotationPanel::cmdRotReset_Click);
}

void RotationPanel::cmdRotReset_Click()
{
    ResetRotation(gv_);
    frontend_.RenderScene();
}

}  // namespace quadralis
