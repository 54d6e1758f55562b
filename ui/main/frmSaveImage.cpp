#include "ui/main/frmSaveImage.h"

#include "render/pictures/PictureWriter.h"
#include "ui/main/SaveDialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace quadralis {

frmSaveImage::frmSaveImage(QSize displaySize, QWidget *owner) : QDialog(owner), formats_(PictureFormatsOf(false))
{
    setObjectName(QStringLiteral("frmSaveImage"));
    setWindowTitle(QStringLiteral("Save Image"));
    auto *form = new QFormLayout(this);
    target_ = new SaveTargetRow(this);
    cboFormat = AddPictureTarget(form, target_, formats_);
    size_ = new PictureSizeChoice(displaySize, this);
    form->addRow(QStringLiteral("Si&ze:"), size_);
    AddOkCancel(this, form, target_);
    target_->setFocus();
}

frmSaveImage::Request frmSaveImage::request() const
{
    const int index = std::max(cboFormat->currentIndex(), 0);
    const PictureFormat *format = formats_[static_cast<size_t>(index)];
    return {TargetPath(target_->path(), PictureFormatChoice(*format)), format, size_->size()};
}

}  // namespace quadralis
