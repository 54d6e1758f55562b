#include "ui/main/frmSaveAnimation.h"

#include "geometry/Item.h"
#include "render/pictures/PictureWriter.h"
#include "ui/main/SaveDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>

namespace quadralis {

frmSaveAnimation::frmSaveAnimation(QSize displaySize, QWidget *owner) : QDialog(owner), formats_(PictureFormatsOf(true))
{
    setObjectName(QStringLiteral("frmSaveAnimation"));
    setWindowTitle(QStringLiteral("Save Animation"));
    auto *form = new QFormLayout(this);
    target_ = new SaveTargetRow(this);
    cboFormat = AddPictureTarget(form, target_, formats_);

    // The planes as the rotate buttons stand: XY YZ XZ over XW YW ZW.
    auto *planes = new QWidget(this);
    auto *grid = new QGridLayout(planes);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kRotationPlaneCount; ++i) {
        auto *check = new QCheckBox(QString::fromLatin1(kRotationPlanes[i].caption), planes);
        check->setObjectName(QStringLiteral("chkSpin(%1)").arg(i));
        auto *degrees = new QDoubleSpinBox(planes);
        degrees->setObjectName(QStringLiteral("txtSpin(%1)").arg(i));
        degrees->setRange(-36000, 36000);
        degrees->setDecimals(3);
        degrees->setSuffix(QStringLiteral("\u00B0"));
        degrees->setValue(360);
        degrees->setEnabled(false);
        connect(check, &QCheckBox::toggled, degrees, &QWidget::setEnabled);
        grid->addWidget(check, i / 3, (i % 3) * 2);
        grid->addWidget(degrees, i / 3, (i % 3) * 2 + 1);
        Item(chkSpin, i) = check;
        Item(txtSpin, i) = degrees;
    }
    Item(chkSpin, 3)->setChecked(true);  // XW: the turn only four dimensions have
    form->addRow(QStringLiteral("&Spin:"), planes);

    txtFrames = new QSpinBox(this);
    txtFrames->setObjectName(QStringLiteral("txtFrames"));
    txtFrames->setRange(1, kMaxAnimationFrames);
    txtFrames->setValue(120);
    form->addRow(QStringLiteral("Fra&mes:"), txtFrames);
    txtFps = new QDoubleSpinBox(this);
    txtFps->setObjectName(QStringLiteral("txtFps"));
    txtFps->setRange(kMinAnimationFps, kMaxAnimationFps);
    txtFps->setDecimals(1);
    txtFps->setValue(30);
    form->addRow(QStringLiteral("Frames a &second:"), txtFps);
    size_ = new PictureSizeChoice(displaySize, this);
    form->addRow(QStringLiteral("Si&ze:"), size_);

    AddOkCancel(this, form, target_);
    target_->setFocus();
}

frmSaveAnimation::Request frmSaveAnimation::request() const
{
    const PictureFormat *format = formats_[static_cast<size_t>(std::max(cboFormat->currentIndex(), 0))];
    Request request;
    request.path = TargetPath(target_->path(), PictureFormatChoice(*format));
    request.format = format;
    request.size = size_->size();
    for (int i = 0; i < kRotationPlaneCount; ++i)
        if (Item(chkSpin, i)->isChecked())
            request.spins.push_back(Spin{kRotationPlanes[i], Item(txtSpin, i)->value()});
    request.frames = txtFrames->value();
    request.fps = txtFps->value();
    return request;
}

}  // namespace quadralis
