#include "ui/main/TranslationPanel.h"

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "geometry/Item.h"
#include "core/NumberText.h"
#include "core/ViewText.h"
#include "ui/main/HoldButton.h"
#include "ui/main/PanelControls.h"
#include "ui/main/Twips.h"

#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace quadralis {

TranslationPanel::TranslationPanel(GlobalVariables &gv, Frontend &frontend, double dpi, QWidget *parent)
    : PanelFrame(QStringLiteral("Translation (world)"), parent), gv_(gv), frontend_(frontend)
{
    setObjectName(QStringLiteral("fraTranslation"));
    setGeometry(TwipsRect(8040, 1800, 1695, 1815, dpi));
    static constexpr const char *kAxes[4] = {"X", "Y", "Z", "W"};
    static constexpr const char *kLabels[4] = {"Label1", "Label2", "Label3", "Label4"};
    static constexpr int kTops[4] = {360, 600, 840, 1080};
    for (int i = 0; i < 4; ++i) {
        const size_t s = static_cast<size_t>(i);
        AddLabel(this, kLabels[i], QString::fromLatin1(kAxes[i]), 240, kTops[i], 195, 195, dpi);
        cmdTransDown[s] = AddHoldButton(this, QStringLiteral("cmdTransDown(%1)").arg(i), QStringLiteral("<>"), 600,
                                        kTops[i], 375, 255, dpi);
        txtTrans[s] = AddTextBox(this, QStringLiteral("txtTrans(%1)").arg(i), QStringLiteral("0"), 1080, kTops[i],
                                 495, 285, dpi);
    }
    cmdTransReset = new QPushButton(QStringLiteral("Reset"), this);
    cmdTransReset->setObjectName(QStringLiteral("cmdTransReset"));
    cmdTransReset->setGeometry(TwipsRect(90, 1440, 1485, 255, dpi));
    FitCaptions(this);
    for (int i = 0; i < 4; ++i) {
        Item(cmdTransDown, i)
            ->setToolTip(QStringLiteral("Moves along %1 while a mouse button is held: left +0.03 \u00D7 Speed a "
                                        "step, right \u22120.03 \u00D7 Speed, middle \u22120.15 \u00D7 Speed")
                             .arg(QLatin1String(kAxes[i])));
        Item(txtTrans, i)->setToolTip(QStringLiteral("Translation along %1 (any number)").arg(QLatin1String(kAxes[i])));
    }
    cmdTransReset->setToolTip(QStringLiteral("Sets all four translations to 0"));

    // Start values are in place before this, so setting them raised nothing.
    for (int i = 0; i < 4; ++i)
        connect(Item(txtTrans, i), &QLineEdit::textChanged, this, [this, i] { txtTrans_Change(i); });
    connect(cmdTransReset, &QPushButton::clicked, this, &TranslationPanel::cmdTransReset_Click);
}

void TranslationPanel::stepTranslation(int axis, double step)
{
    StepTextBox(Item(txtTrans, axis), step);
}

void TranslationPanel::showTranslation(const Vector4 &translation)
{
    const double components[4] = {translation.X, translation.Y, translation.Z, translation.W};
    for (int i = 0; i < 4; ++i)
        Item(txtTrans, i)->setText(QString::fromStdString(ExactNumberText(components[i])));
}

void TranslationPanel::txtTrans_Change(int index)
{
    QLineEdit *box = Item(txtTrans, index);
    if (box->text().isEmpty())
        return;
    const std::optional<double> value = ConvertDecimal(box->text().toStdString());
    if (!value) {
        frontend_.ShowMessage("invalid value: " + box->text().toStdString());
        return;
    }
    double *const components[4] = {&gv_.Translation.X, &gv_.Translation.Y, &gv_.Translation.Z,
                                   &gv_.Translation.W};
    *components[index] = *value;
    frontend_.RenderScene();
}

void TranslationPanel::cmdTransReset_Click()
{
    for (QLineEdit *box : txtTrans)
        box->setText(QStringLiteral("0"));
}

}  // namespace quadralis
