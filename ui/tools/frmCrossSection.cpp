#include "ui/tools/frmCrossSection.h"

#include "core/GlobalVariables.h"
#include "core/NumberText.h"
#include "geometry/Item.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quadralis {

namespace {

constexpr int kBarSteps = 1000;  // the bar's positions across -radius .. radius

double boundingRadius(const GlobalVariables &gv)
{
    double radius = 0;
    const int n = std::min<int>(gv.NumPoints, static_cast<int>(gv.Points.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const Vector4 &p = Item(gv.Points, i);
        const double r = std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z + p.W * p.W);
        if (std::isfinite(r))
            radius = std::max(radius, r);
    }
    return radius > 0 ? radius : 1;
}

}  // namespace

frmCrossSection::frmCrossSection(const GlobalVariables &gv, std::function<void()> redraw, QWidget *parent)
    : QWidget(parent, Qt::Window), gv_(gv), redraw_(std::move(redraw))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmCrossSection");
    setWindowTitle("Cross-Section");
    createControls();
    sceneReplaced();
}

void frmCrossSection::createControls()
{
    auto *layout = new QVBoxLayout(this);

    chkSection = new QCheckBox("&Show the cross-section", this);
    chkSection->setObjectName("chkSection");
    chkSection->setToolTip("Cut the scene by a hyperplane of the view's frame, after its turns and translation");
    layout->addWidget(chkSection);

    auto *axisRow = new QHBoxLayout;
    axisRow->addWidget(new QLabel("Axis", this));
    auto *axes = new QButtonGroup(this);
    const char *names[] = {"X", "Y", "Z", "W"};
    for (int i = 0; i < 4; ++i) {
        optAxis[i] = new QRadioButton(names[i], this);
        optAxis[i]->setObjectName(QString("optAxis(%1)").arg(i));
        optAxis[i]->setToolTip(QString("The hyperplane where %1 equals the depth").arg(names[i]));
        axes->addButton(optAxis[i], i);
        axisRow->addWidget(optAxis[i]);
    }
    optAxis[3]->setChecked(true);
    layout->addLayout(axisRow);

    auto *depthRow = new QGridLayout;
    depthRow->addWidget(new QLabel("Depth", this), 0, 0);
    hscDepth = new QScrollBar(Qt::Horizontal, this);
    hscDepth->setObjectName("hscDepth");
    hscDepth->setRange(0, kBarSteps);
    hscDepth->setPageStep(kBarSteps / 20);
    hscDepth->setValue(kBarSteps / 2);
    hscDepth->setMinimumWidth(200);
    hscDepth->setToolTip("The depth, across the scene's bounding radius");
    depthRow->addWidget(hscDepth, 0, 1);
    txtDepth = new QLineEdit("0", this);
    txtDepth->setObjectName("txtDepth");
    txtDepth->setMaximumWidth(110);
    txtDepth->setToolTip("The depth, typed: any number");
    depthRow->addWidget(txtDepth, 0, 2);
    lblRange = new QLabel(this);
    lblRange->setObjectName("lblRange");
    depthRow->addWidget(lblRange, 1, 1);
    layout->addLayout(depthRow);

    auto *styles = new QButtonGroup(this);
    const char *captions[] = {"Section over the &dimmed wireframe", "Section &only"};
    for (int i = 0; i < 2; ++i) {
        optStyle[i] = new QRadioButton(captions[i], this);
        optStyle[i]->setObjectName(QString("optStyle(%1)").arg(i));
        styles->addButton(optStyle[i], i);
        layout->addWidget(optStyle[i]);
    }
    optStyle[0]->setChecked(true);

    lblNoFaces = new QLabel("The scene has no faces, so it has no cross-section: a \".4d\" file holds points "
                            "and lines only. Open a file with faces (4OFF, OFF) or a generated polytope.",
                            this);
    lblNoFaces->setObjectName("lblNoFaces");
    lblNoFaces->setWordWrap(true);
    layout->addWidget(lblNoFaces);

    connect(chkSection, &QCheckBox::clicked, this, &frmCrossSection::chkSection_Click);
    connect(axes, &QButtonGroup::idClicked, this, &frmCrossSection::optAxis_Click);
    connect(hscDepth, &QScrollBar::valueChanged, this, &frmCrossSection::hscDepth_Change);
    connect(txtDepth, &QLineEdit::textChanged, this, &frmCrossSection::txtDepth_Change);
    connect(styles, &QButtonGroup::idClicked, this, &frmCrossSection::optStyle_Click);
}

SectionView frmCrossSection::section() const
{
    SectionView view;
    view.On = chkSection->isChecked() && !closing_;
    for (int i = 0; i < 4; ++i)
        if (optAxis[i]->isChecked())
            view.Plane.axis = i;
    const std::optional<double> typed = ConvertDecimal(txtDepth->text().toStdString());
    view.Plane.depth = typed ? *typed : depthOfBar(hscDepth->value());
    view.Style = optStyle[1]->isChecked() ? SectionStyle::Only : SectionStyle::OverWireframe;
    return view;
}

void frmCrossSection::sceneReplaced()
{
    radius_ = boundingRadius(gv_);
    lblRange->setText(QString::fromStdString(GeneralForm(-radius_) + " to " + GeneralForm(radius_)));
    lblNoFaces->setVisible(gv_.Faces.empty());
    // The bar keeps the depth typed, within the new range.
    const std::optional<double> typed = ConvertDecimal(txtDepth->text().toStdString());
    settingDepth_ = true;
    hscDepth->setValue(barOfDepth(typed ? *typed : 0));
    settingDepth_ = false;
}

double frmCrossSection::depthOfBar(int value) const
{
    return -radius_ + 2 * radius_ * value / kBarSteps;
}

int frmCrossSection::barOfDepth(double depth) const
{
    const double position = (depth + radius_) / (2 * radius_) * kBarSteps;
    if (!(position > 0))
        return 0;
    return position >= kBarSteps ? kBarSteps : static_cast<int>(std::lround(position));
}

void frmCrossSection::closeEvent(QCloseEvent *event)
{
    // Closed, the section goes from the picture.
    closing_ = true;
    redraw_();
    QWidget::closeEvent(event);
}

void frmCrossSection::chkSection_Click()
{
    redraw_();
}

void frmCrossSection::optAxis_Click()
{
    redraw_();
}

void frmCrossSection::optStyle_Click()
{
    redraw_();
}

void frmCrossSection::hscDepth_Change()
{
    if (settingDepth_)
        return;
    settingDepth_ = true;
    txtDepth->setText(QString::fromStdString(GeneralForm(depthOfBar(hscDepth->value()))));
    settingDepth_ = false;
    redraw_();
}

void frmCrossSection::txtDepth_Change()
{
    if (settingDepth_)
        return;
    const std::optional<double> typed = ConvertDecimal(txtDepth->text().toStdString());
    if (!typed)
        return;  // not a number (yet): the section stays where it was
    settingDepth_ = true;
    hscDepth->setValue(barOfDepth(*typed));
    settingDepth_ = false;
    redraw_();
}

}  // namespace quadralis
