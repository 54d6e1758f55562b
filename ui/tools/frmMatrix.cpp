#include "ui/tools/frmMatrix.h"

#include "geometry/Item.h"
#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "geometry/MathProcs.h"
#include "ui/tools/NumberBox.h"
#include "core/NumberText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>

namespace quadralis {

namespace {
constexpr const char *kAxisNames[] = {"X", "Y", "Z", "W"};
constexpr const char *kTag = "Tag";

void writeMatrix(const std::array<QLineEdit *, 16> &grid, const Matrix4 &m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ShowNumber(Item(grid, 4 * r + c), m(r, c));
}
}

frmMatrix::frmMatrix(Frontend &frontend, QWidget *parent) : QWidget(parent, Qt::Window), frontend_(frontend)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmMatrix");
    setWindowTitle("Matrix Functions");
    createControls();
}

void frmMatrix::createControls()
{
    // Columns 0-3 hold the matrix, 4 the point and 5 the product; the Rotate
    // side stands over columns 0-1 and the Collapse side over columns 2-3.
    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);

    // Every box the tool writes into shows any number it writes whole: a
    // collapse factor is any double, so the matrix cells are as wide as the
    // point and product boxes.
    const int numberWidth = NumberBoxWidth(this, kWidestNumber);
    auto makeBox = [this](const QString &name, const QString &text, int width) {
        auto *box = new QLineEdit(text, this);
        box->setObjectName(name);
        box->setFixedWidth(width);
        return box;
    };
    auto makeButton = [this](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        return button;
    };

    cmdRotate = makeButton("cmdRotate", "Rotate");
    cmdCollapse = makeButton("cmdCollapse", "Collapse");
    grid->addWidget(cmdRotate, 0, 0, 1, 2);
    grid->addWidget(cmdCollapse, 0, 2, 1, 2);

    collapseAxes_ = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        chkRAxis[i] = new QCheckBox(kAxisNames[i], this);
        chkRAxis[i]->setObjectName(QString("chkRAxis(%1)").arg(i));
        connect(chkRAxis[i], &QCheckBox::clicked, this, [this, i] { chkRAxis_Click(i); });
        // Left-aligned at their natural size, so a click anywhere on them
        // lands on the text or the indicator.
        grid->addWidget(chkRAxis[i], 1 + i, 0, 1, 2, Qt::AlignLeft);

        optCollapseAxis[i] = new QRadioButton(kAxisNames[i], this);
        optCollapseAxis[i]->setObjectName(QString("optCollapseAxis(%1)").arg(i));
        collapseAxes_->addButton(optCollapseAxis[i], i);
        grid->addWidget(optCollapseAxis[i], 1 + i, 2, 1, 2, Qt::AlignLeft);
    }
    // X first, Y second; Z and W unchecked.
    chkRAxis[0]->setChecked(true);
    chkRAxis[1]->setChecked(true);
    for (int i = 0; i < 4; ++i)
        setRank(i, 3 - i);
    optCollapseAxis[0]->setChecked(true);

    // The angle with its degree sign; the distance under its label.
    const int entryWidth = NumberBoxWidth(this, kWidestRotationElement);
    txtTheta = makeBox("txtTheta", "0", entryWidth);
    auto *angle = new QHBoxLayout;
    angle->setSpacing(4);
    angle->addWidget(txtTheta);
    angle->addWidget(new QLabel("°", this));
    angle->addStretch();
    grid->addLayout(angle, 6, 0, 1, 2);
    auto *distanceLabel = new QLabel("Distance to screen", this);
    txtCLDist = makeBox("txtCLDist", "10", entryWidth);
    distanceLabel->setBuddy(txtCLDist);
    grid->addWidget(distanceLabel, 5, 2, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(txtCLDist, 6, 2, 1, 2, Qt::AlignLeft);
    grid->setRowMinimumHeight(7, 8);

    auto heading = [this, grid](const QString &text, int column, int span) {
        grid->addWidget(new QLabel(text, this), 8, column, 1, span, Qt::AlignHCenter | Qt::AlignBottom);
    };
    heading("Matrix", 0, 4);
    heading("Point", 4, 1);
    heading("Product", 5, 1);

    const char *suffixes = "XYZW";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const int index = 4 * r + c;
            Item(txtMatrix, index) = makeBox(QString("txtMatrix(%1)").arg(index), "0", numberWidth);
            grid->addWidget(Item(txtMatrix, index), 9 + r, c);
        }
        txtPt[r] = makeBox(QString("txtPt") + suffixes[r], "0", numberWidth);
        txtPrd[r] = makeBox(QString("txtPrd") + suffixes[r], "0", numberWidth);
        grid->addWidget(txtPt[r], 9 + r, 4);
        grid->addWidget(txtPrd[r], 9 + r, 5);
    }

    cmdMultiply = makeButton("cmdMultiply", "Multiply");
    grid->addWidget(cmdMultiply, 13, 4, 1, 2);

    connect(cmdRotate, &QPushButton::clicked, this, &frmMatrix::cmdRotate_Click);
    connect(cmdCollapse, &QPushButton::clicked, this, &frmMatrix::cmdCollapse_Click);
    connect(cmdMultiply, &QPushButton::clicked, this, &frmMatrix::cmdMultiply_Click);
}

int frmMatrix::rankOf(const QCheckBox *box)
{
    return box->property(kTag).toString().toInt();
}

void frmMatrix::setRank(int index, int rank)
{
    Item(chkRAxis, index)->setProperty(kTag, QString::number(rank));
}

int frmMatrix::axisWithRank(int rank) const
{
    for (int i = 0; i < 4; ++i)
        if (rankOf(Item(chkRAxis, i)) == rank)
            return i;
    return -1;
}

// Only a user's click arrives here (QAbstractButton::clicked); the tool's own
// setChecked calls below raise no click, so they never re-enter.
void frmMatrix::chkRAxis_Click(int index)
{
    QCheckBox *box = Item(chkRAxis, index);
    const int rank = rankOf(box);
    if (!box->isChecked()) {
        // A checked axis was clicked: it stays checked, and a second axis
        // becomes the first.
        box->setChecked(true);
        if (rank == 2) {
            const int first = axisWithRank(3);
            setRank(first, 2);
            setRank(index, 3);
        }
        return;
    }
    // A new axis: it moves to the front of the ranking, everything that stood
    // above it moves down one, and the former second axis (now rank 1) is
    // unchecked. The ranks stay a permutation of 0..3.
    for (int i = 0; i < 4; ++i) {
        const int other = rankOf(Item(chkRAxis, i));
        if (i != index && other > rank)
            setRank(i, other - 1);
    }
    setRank(index, 3);
    for (int i = 0; i < 4; ++i)
        if (i != index && rankOf(Item(chkRAxis, i)) < 2)
            Item(chkRAxis, i)->setChecked(false);
}

std::optional<double> frmMatrix::readBox(const QLineEdit *box, const QString &role)
{
    const DecimalReading reading = ReadDecimal(box->text().toStdString());
    if (!reading.value) {
        const QString problem = reading.outOfRange ? "is out of range" : "is not a number";
        frontend_.ShowMessage(QString("%1 %2: \"%3\"").arg(role, problem, box->text()).toStdString());
    }
    return reading.value;
}

void frmMatrix::cmdRotate_Click()
{
    const int first = axisWithRank(3);
    const int second = axisWithRank(2);
    const std::optional<double> theta = readBox(txtTheta, "The angle");
    if (!theta)
        return;
    const std::optional<Matrix4> m = MakeRotationMatrix(first, second, *theta);
    if (!m) {
        frontend_.ShowMessage("No rotation matrix can be built for an angle of " + GeneralForm(*theta) + " degrees");
        return;
    }
    writeMatrix(txtMatrix, *m);
}

void frmMatrix::cmdCollapse_Click()
{
    const int axis = collapseAxes_->checkedId();
    const std::optional<double> distance = readBox(txtCLDist, "The distance to screen");
    if (!distance)
        return;
    const std::optional<double> coordinate =
        readBox(Item(txtPt, axis), QString("The point's %1 coordinate").arg(kAxisNames[axis]));
    if (!coordinate)
        return;
    const std::optional<Matrix4> m = MakeCollapseMatrix(axis, *distance, *coordinate);
    if (!m) {
        frontend_.ShowMessage("The collapse factor " + GeneralForm(*distance) + " / " + GeneralForm(*coordinate) +
                              " is too large for a matrix");
        return;
    }
    writeMatrix(txtMatrix, *m);
}

void frmMatrix::cmdMultiply_Click()
{
    Matrix4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const std::optional<double> element =
                readBox(Item(txtMatrix, 4 * r + c),
                        QString("The matrix element in row %1, column %2").arg(r + 1).arg(c + 1));
            if (!element)
                return;
            m(r, c) = *element;
        }
    }
    std::array<double, 4> p{};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> coordinate =
            readBox(Item(txtPt, i), QString("The point's %1 coordinate").arg(kAxisNames[i]));
        if (!coordinate)
            return;
        Item(p, i) = *coordinate;
    }
    const std::optional<Vector4> q = TransformVector(MakeVector4(p[0], p[1], p[2], p[3]), m);
    if (!q) {
        frontend_.ShowMessage("The product is too large to be shown");
        return;
    }
    ShowNumber(txtPrd[0], q->X);
    ShowNumber(txtPrd[1], q->Y);
    ShowNumber(txtPrd[2], q->Z);
    ShowNumber(txtPrd[3], q->W);
}

}  // namespace quadralis
