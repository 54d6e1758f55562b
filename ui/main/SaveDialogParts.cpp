#include "ui/main/SaveDialogParts.h"

#include "render/pictures/PictureFrame.h"
#include "render/pictures/PictureWriter.h"

#include <QComboBox>
#include <QFile>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace quadralis {

std::vector<const PictureFormat *> PictureFormatsOf(bool animated)
{
    std::vector<const PictureFormat *> formats;
    for (const PictureFormat &f : PictureFormats())
        if (f.animated() == animated)
            formats.push_back(&f);
    return formats;
}

SaveFormatChoice PictureFormatChoice(const PictureFormat &f)
{
    const bool folder = f.target == PictureTarget::FrameFiles;
    return {QString::fromLatin1(f.name).toUpper() + QStringLiteral(": ") + QString::fromUtf8(f.summary),
            folder || !f.extension ? QString() : QString::fromLatin1(f.extension), folder};
}

QString ExtensionOf(const QString &path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString WithExtension(const QString &path, const SaveFormatChoice &format)
{
    if (path.isEmpty())
        return path;
    if (format.folder)
        return path.endsWith(QLatin1Char('/')) || path.contains(QLatin1Char('%')) || QFileInfo(path).isDir()
                   ? path
                   : path + QLatin1Char('/');
    if (ExtensionOf(path) == format.extension)
        return path;
    QString base = path;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString name = base.section(QLatin1Char('/'), -1);
    if (const int dot = name.lastIndexOf(QLatin1Char('.')); dot > 0)
        base.chop(name.size() - dot);
    return base + QLatin1Char('.') + format.extension;
}

std::string TargetPath(const QString &typed, const SaveFormatChoice &format)
{
    const QFileInfo there(typed);
    const bool taken = there.exists() && !there.isDir() && !format.folder;
    return QFile::encodeName(taken ? typed : WithExtension(typed, format)).toStdString();
}

SaveTargetRow::SaveTargetRow(QWidget *parent) : QWidget(parent)
{
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setMinimumWidth(320);
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    browse->setAutoDefault(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtPath, 1);
    layout->addWidget(browse);
    setFocusProxy(txtPath);
    connect(browse, &QPushButton::clicked, this, &SaveTargetRow::browse);
    connect(txtPath, &QLineEdit::textChanged, this, &SaveTargetRow::changed);
}

QString SaveTargetRow::path() const
{
    return txtPath->text().trimmed();
}

void SaveTargetRow::setPath(const QString &path)
{
    txtPath->setText(path);
}

void SaveTargetRow::setFormat(const SaveFormatChoice &format)
{
    format_ = format;
    if (!path().isEmpty())
        setPath(WithExtension(path(), format));
}

void SaveTargetRow::browse()
{
    const QString chosen =
        format_.folder ? QFileDialog::getExistingDirectory(this, QString(), path())
                       : QFileDialog::getSaveFileName(this, QString(), path(),
                                                      QStringLiteral("%1 (*.%2)").arg(format_.caption, format_.extension));
    if (!chosen.isEmpty())
        setPath(WithExtension(chosen, format_));
}

QComboBox *AddFormatChoice(QFormLayout *form, SaveTargetRow *target, const std::vector<SaveFormatChoice> &choices)
{
    auto *box = new QComboBox(form->parentWidget());
    box->setObjectName(QStringLiteral("cboFormat"));
    for (const SaveFormatChoice &choice : choices)
        box->addItem(choice.caption);
    form->addRow(QStringLiteral("&Format:"), box);
    target->setFormat(choices.front());
    QObject::connect(box, &QComboBox::currentIndexChanged, target, [target, box, choices](int index) {
        if (index >= 0 && index < static_cast<int>(choices.size()))
            target->setFormat(choices[static_cast<size_t>(index)]);
    });
    QObject::connect(target, &SaveTargetRow::changed, box, [target, box, choices] {
        const QString extension = ExtensionOf(target->path());
        for (size_t i = 0; i < choices.size(); ++i) {
            // The first format of an extension (a PNG name is a still PNG,
            // an animated PNG where only that is offered).
            if (!choices[i].folder && choices[i].extension == extension) {
                if (box->currentIndex() != static_cast<int>(i)) {
                    const QSignalBlocker quiet(box);
                    box->setCurrentIndex(static_cast<int>(i));
                }
                return;
            }
        }
    });
    return box;
}

QComboBox *AddPictureTarget(QFormLayout *form, SaveTargetRow *target, const std::vector<const PictureFormat *> &formats)
{
    form->addRow(QStringLiteral("&File:"), target);
    std::vector<SaveFormatChoice> choices;
    for (const PictureFormat *f : formats)
        choices.push_back(PictureFormatChoice(*f));
    return AddFormatChoice(form, target, choices);
}

QPushButton *AddOkCancel(QDialog *dialog, QFormLayout *form, SaveTargetRow *target)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    form->addRow(buttons);
    const auto namesFile = [ok, target] { ok->setEnabled(!target->path().isEmpty()); };
    namesFile();
    QObject::connect(target, &SaveTargetRow::changed, ok, namesFile);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return ok;
}

PictureSizeChoice::PictureSizeChoice(QSize displaySize, QWidget *parent) : QWidget(parent), display_(displaySize)
{
    optDisplaySize = new QRadioButton(
        QStringLiteral("&Display size (%1 \u00D7 %2)").arg(displaySize.width()).arg(displaySize.height()), this);
    optDisplaySize->setObjectName(QStringLiteral("optDisplaySize"));
    optDisplaySize->setChecked(true);
    optTypedSize = new QRadioButton(QStringLiteral("&Size:"), this);
    optTypedSize->setObjectName(QStringLiteral("optTypedSize"));
    auto side = [this](const char *name, int value) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(1, kMaxSurfaceSide);
        box->setValue(value);
        box->setEnabled(false);
        return box;
    };
    txtWidth = side("txtWidth", std::max(displaySize.width(), 1));
    txtHeight = side("txtHeight", std::max(displaySize.height(), 1));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(optDisplaySize);
    layout->addSpacing(12);
    layout->addWidget(optTypedSize);
    layout->addWidget(txtWidth);
    layout->addWidget(new QLabel(QStringLiteral("\u00D7"), this));
    layout->addWidget(txtHeight);
    layout->addStretch(1);
    connect(optTypedSize, &QRadioButton::toggled, this, [this](bool typed) {
        txtWidth->setEnabled(typed);
        txtHeight->setEnabled(typed);
    });
}

QSize PictureSizeChoice::size() const
{
    return optTypedSize->isChecked() ? QSize(txtWidth->value(), txtHeight->value()) : display_;
}

}  // namespace quadralis
