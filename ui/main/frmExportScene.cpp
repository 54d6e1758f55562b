#include "ui/main/frmExportScene.h"

#include "formats/SceneExport.h"
#include "ui/main/SaveDialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace quadralis {

namespace {
SaveFormatChoice choiceOf(const SceneWriterInfo *writer)
{
    if (!writer)
        return {QStringLiteral("4D: a scene file of the points and lines as loaded"), QStringLiteral("4d")};
    return {QString::fromLatin1(writer->name).toUpper() + QStringLiteral(": ") + QString::fromUtf8(writer->summary),
            QString::fromLatin1(writer->name)};
}
}  // namespace

frmExportScene::frmExportScene(QWidget *owner, bool sectionShown) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmExportScene"));
    setWindowTitle(QStringLiteral("Export Scene"));
    writers_.push_back(nullptr);
    for (const SceneWriterInfo &w : SceneWriters())
        if (w.slice != SliceUse::Needed || sectionShown)
            writers_.push_back(&w);
    auto *form = new QFormLayout(this);
    target_ = new SaveTargetRow(this);
    form->addRow(QStringLiteral("&File:"), target_);
    std::vector<SaveFormatChoice> choices;
    for (const SceneWriterInfo *w : writers_)
        choices.push_back(choiceOf(w));
    cboFormat = AddFormatChoice(form, target_, choices);
    AddOkCancel(this, form, target_);
    target_->setFocus();
}

frmExportScene::Request frmExportScene::request() const
{
    const SceneWriterInfo *writer = writers_[static_cast<size_t>(std::max(cboFormat->currentIndex(), 0))];
    return {TargetPath(target_->path(), choiceOf(writer)), writer};
}

}  // namespace quadralis
