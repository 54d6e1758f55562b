/*
 * Builds a dialog in which the user picks a scene to generate: a named polychoron, a grid with
 * whole-number parameters, or a typed diagram. Each list item carries its kind and name as data,
 * and choice() turns these, with the boxes, into generator arguments. A change of item, parameter
 * or diagram leads to choiceChanged(), which generates the scene on trial, reports the outcome and
 * sets usable_. That flag governs the OK button, the double click and request(). The list is
 * filled before its signals are connected, and selecting the first member then runs the first
 * trial.
 */
#include "ui/main/frmNewPolytope.h"

#include "geometry/Item.h"
#include "scene/generate/SceneGenerators.h"
#include "scene/generate/UniformPolychora.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace quadralis {

namespace {

enum Column { kName, kDiagram, kPoints, kLines };
// Family marks the headings, which stand for no scene. It must stay first: its value 0 is also
// what an item without kind data reads as.
enum class Kind { Family, Named, Grid, Diagram };
constexpr int kKindRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

struct Counts {
    size_t points;
    size_t lines;
};

// The counts of every named member, made once (a tenth of a second for all).
const std::vector<Counts> &memberCounts()
{
    // Filled on the first call and kept for the life of the program. The entries follow the order
    // of UniformPolychora(), because fillList() looks them up by the same index.
    static const std::vector<Counts> counts = [] {
        std::vector<Counts> all;
        for (const UniformPolychoron &m : UniformPolychora()) {
            const Polychoron p = MakeUniformPolychoron(m);
            all.push_back({p.vertices.size(), p.edges.size()});
        }
        return all;
    }();
    return counts;
}

// The grids' first parameters: the scenes of the sample folder.
const std::map<std::string, std::vector<int>> kStartParameters = {
    {"duoprism", {5, 7}}, {"clifford-torus", {24, 12}}, {"3-sphere", {6}}};

// A grid: a generator whose parameters are all whole numbers.
bool isGrid(const SceneGeneratorInfo &info)
{
    // The test for an empty list is needed because all_of is true of one. The upper limit is there
    // because each parameter takes one of the dialog's boxes.
    const std::vector<GeneratorParameter> parameters = GeneratorParameters(info.name);
    return !parameters.empty() && parameters.size() <= frmNewPolytope::kMaxParameters &&
           std::all_of(parameters.begin(), parameters.end(), [](const GeneratorParameter &p) { return p.whole; });
}

Kind kindOf(const QTreeWidgetItem *item)
{
    // No current item counts as a heading, so choice() gives an empty list for it.
    return item ? static_cast<Kind>(item->data(kName, kKindRole).toInt()) : Kind::Family;
}

// The name is stored apart from the shown text because a grid's first column also lists its
// parameters. With a null parent the item belongs to no tree until the caller adds it.
QTreeWidgetItem *addItem(QTreeWidgetItem *parent, Kind kind, const QString &name, const QStringList &columns)
{
    auto *item = new QTreeWidgetItem(parent, columns);
    item->setData(kName, kKindRole, static_cast<int>(kind));
    item->setData(kName, kNameRole, name);
    item->setTextAlignment(kPoints, Qt::AlignRight);
    item->setTextAlignment(kLines, Qt::AlignRight);
    return item;
}

// What a scene's description says before its details: "5,7-duoprism: 35 vertices, 70 edges".
QString summaryOf(const std::string &description)
{
    // Without a semicolon, find() gives npos and the whole description is kept.
    return QString::fromStdString(description.substr(0, description.find(';')));
}

}  // namespace

frmNewPolytope::frmNewPolytope(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmNewPolytope"));
    setWindowTitle(QStringLiteral("New Polytope"));
    auto *layout = new QVBoxLayout(this);
    lstPolytopes = new QTreeWidget(this);
    lstPolytopes->setObjectName(QStringLiteral("lstPolytopes"));
    lstPolytopes->setHeaderLabels({QStringLiteral("Polytope"), QStringLiteral("Diagram"), QStringLiteral("Points"),
                                   QStringLiteral("Lines")});
    lstPolytopes->setRootIsDecorated(true);
    lstPolytopes->setUniformRowHeights(true);
    layout->addWidget(lstPolytopes, 1);

    auto *form = new QFormLayout;
    for (int i = 0; i < kMaxParameters; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblParam(%1)").arg(i));
        auto *box = new QSpinBox(this);
        box->setObjectName(QStringLiteral("txtParam(%1)").arg(i));
        // The range is set before the signal is connected, so this set-up does not run
        // choiceChanged() while the later widgets do not exist yet.
        box->setRange(0, kMaxSceneCount);
        connect(box, &QSpinBox::valueChanged, this, &frmNewPolytope::choiceChanged);
        form->addRow(label, box);
        Item(lblParam, i) = label;
        Item(txtParam, i) = box;
    }
    txtDiagram = new QLineEdit(QStringLiteral("x3x4o3o"), this);
    txtDiagram->setObjectName(QStringLiteral("txtDiagram"));
    txtDiagram->setToolTip(QStringLiteral("Four nodes, x (ringed) or o, with the branch between each two: 3, 4, 5, "
                                          "or 2 for none; e.g. x4o3o3o is the tesseract"));
    form->addRow(QStringLiteral("Coxeter\u2013Dynkin &diagram:"), txtDiagram);
    layout->addLayout(form);
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    layout->addWidget(lblResult);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    // Accepting is tied to usable_ here as well as through the button's enabled state, so the
    // dialog cannot be accepted by this path with a choice that failed its trial.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (usable_)
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    fillList();
    connect(lstPolytopes, &QTreeWidget::currentItemChanged, this, &frmNewPolytope::choiceChanged);
    connect(lstPolytopes, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (kindOf(item) != Kind::Family && usable_)
            accept();
    });
    connect(txtDiagram, &QLineEdit::textChanged, this, &frmNewPolytope::diagramTyped);
    // Runs choiceChanged() for the first time, which hides the unused boxes and sets usable_ and
    // the result line. It relies on the first heading having a child.
    lstPolytopes->setCurrentItem(lstPolytopes->topLevelItem(0)->child(0));
    resize(560, 620);
}

void frmNewPolytope::fillList()
{
    const std::vector<UniformPolychoron> &members = UniformPolychora();
    QTreeWidgetItem *family = nullptr;
    for (size_t i = 0; i < members.size(); ++i) {
        const UniformPolychoron &m = members[i];
        // A heading is begun whenever the family differs from the one before, so the members of a
        // family must stand next to each other; otherwise its heading would appear twice.
        if (!family || family->text(kName) != QString::fromUtf8(m.family)) {
            family = new QTreeWidgetItem(lstPolytopes, {QString::fromUtf8(m.family)});
            family->setData(kName, kKindRole, static_cast<int>(Kind::Family));
            // Enabled but not selectable: the heading can be folded and unfolded. Disabling it
            // would disable its children too.
            family->setFlags(Qt::ItemIsEnabled);
        }
        const Counts &c = memberCounts()[i];
        addItem(family, Kind::Named, QString::fromUtf8(m.name),
                {QString::fromUtf8(m.name), QString::fromUtf8(m.diagram), QString::number(c.points),
                 QString::number(c.lines)});
    }
    auto *grids = new QTreeWidgetItem(lstPolytopes, {QStringLiteral("Grids (choose the parameters below)")});
    grids->setData(kName, kKindRole, static_cast<int>(Kind::Family));
    grids->setFlags(Qt::ItemIsEnabled);
    // A grid shows its summary in the Diagram column and leaves both counts blank, since they
    // depend on the parameters.
    for (const SceneGeneratorInfo &info : SceneGenerators())
        if (isGrid(info))
            addItem(grids, Kind::Grid, QString::fromLatin1(info.name),
                    {QString::fromLatin1(info.name) + QLatin1Char(' ') + QString::fromLatin1(info.parameters),
                     QString::fromUtf8(info.summary)});
    diagramItem_ = addItem(nullptr, Kind::Diagram, QString(), {QStringLiteral("Coxeter\u2013Dynkin diagram (below)")});
    lstPolytopes->addTopLevelItem(diagramItem_);
    lstPolytopes->expandAll();
    lstPolytopes->header()->setSectionResizeMode(kName, QHeaderView::ResizeToContents);
}

// Gives the arguments for GenerateNamedScene: a member's name alone, or a generator's name
// followed by its parameters as text. The duoprism with its first values gives "duoprism", "5",
// "7". A heading gives an empty list.
std::vector<std::string> frmNewPolytope::choice() const
{
    const QTreeWidgetItem *item = lstPolytopes->currentItem();
    switch (kindOf(item)) {
    case Kind::Named:
        return {item->data(kName, kNameRole).toString().toStdString()};
    case Kind::Grid: {
        const std::string name = item->data(kName, kNameRole).toString().toStdString();
        std::vector<std::string> args{name};
        for (size_t i = 0; i < GeneratorParameters(name).size(); ++i)
            args.push_back(std::to_string(Item(txtParam, i)->value()));
        return args;
    }
    case Kind::Diagram:
        return {"wythoff", txtDiagram->text().trimmed().toStdString()};
    case Kind::Family:
        break;
    }
    return {};
}

void frmNewPolytope::choiceChanged()
{
    // The parameter boxes of a grid; its first values when it is chosen anew.
    const QTreeWidgetItem *item = lstPolytopes->currentItem();
    const bool grid = kindOf(item) == Kind::Grid;
    const std::string name = grid ? item->data(kName, kNameRole).toString().toStdString() : std::string();
    const std::vector<GeneratorParameter> parameters = grid ? GeneratorParameters(name) : std::vector<GeneratorParameter>{};
    for (size_t i = 0; i < kMaxParameters; ++i) {
        const bool used = i < parameters.size();
        Item(lblParam, i)->setVisible(used);
        Item(txtParam, i)->setVisible(used);
        if (!used)
            continue;
        Item(lblParam, i)->setText(QString::fromLatin1(parameters[i].name) + QLatin1Char(':'));
        QSpinBox *box = Item(txtParam, i);
        // Each box remembers, in its "grid" property, the grid it was last filled for. Changing a
        // value, or visiting a named polytope and coming back, thus keeps what was typed, while
        // another grid brings its own first values.
        if (box->property("grid").toString().toStdString() != name) {
            // Without the blocker, setting the minimum or value would run this method again,
            // nested, with the boxes only partly filled.
            const QSignalBlocker quiet(box);
            box->setProperty("grid", QString::fromStdString(name));
            // The minimum comes before the value because a spin box forces its value into the
            // range, and a higher minimum left by the grid before would raise the start value.
            box->setMinimum(static_cast<int>(parameters[i].minimum));
            const auto start = kStartParameters.find(name);
            box->setValue(start != kStartParameters.end() && i < start->second.size()
                              ? start->second[i]
                              : static_cast<int>(parameters[i].minimum));
        }
    }
    // Read only now, since choice() takes the parameters from the boxes filled above.
    const std::vector<std::string> args = choice();
    if (args.empty()) {
        usable_ = false;
        lblResult->setText(QStringLiteral("Choose a polytope, a grid or a diagram."));
    } else {
        // The scene is really generated, on each change, to learn whether it can be made. Only its
        // summary and usable_ are kept; the scene itself is dropped.
        const GenerateResult result = GenerateNamedScene(args);
        usable_ = result.scene.has_value();
        lblResult->setText(usable_ ? QStringLiteral("OK makes: ") + summaryOf(result.scene->description) + '.'
                                   : QStringLiteral("Cannot be made: ") + QString::fromStdString(result.error));
    }
    ok_->setEnabled(usable_);
}

void frmNewPolytope::diagramTyped()
{
    // Typing a diagram also chooses it. An item that is already current sends no change signal,
    // hence the direct call in the other branch.
    if (lstPolytopes->currentItem() != diagramItem_)
        lstPolytopes->setCurrentItem(diagramItem_);  // which reads the diagram
    else
        choiceChanged();
}

// Repeats the arguments of the last successful trial, or gives an empty list when the current
// choice cannot be made. It does not tell OK from Cancel; that is the dialog's result code.
std::vector<std::string> frmNewPolytope::request() const
{
    return usable_ ? choice() : std::vector<std::string>{};
}

}  // namespace quadralis
