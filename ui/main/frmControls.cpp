#include "ui/main/frmControls.h"

#include "ui/main/ControlsHelp.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quadralis {

namespace {
QString controlsTable()
{
    QString html;
    for (const ControlsGroup &group : ControlsHelp()) {
        html += QStringLiteral("<h4>%1</h4><table cellspacing=\"2\">").arg(QString::fromUtf8(group.heading).toHtmlEscaped());
        for (const ControlsGroup::Row &row : group.rows)
            html += QStringLiteral("<tr><td><b>%1</b>&nbsp;&nbsp;</td><td>%2</td></tr>")
                        .arg(QString::fromUtf8(row.gesture).toHtmlEscaped(),
                             QString::fromUtf8(row.action).toHtmlEscaped());
        html += QStringLiteral("</table>");
    }
    return html;
}
}  // namespace

frmControls::frmControls(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmControls"));
    setWindowTitle(QStringLiteral("Quadralis Controls"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("txtControls"));
    text->setHtml(controlsTable());
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(620, 560);
}

}  // namespace quadralis
