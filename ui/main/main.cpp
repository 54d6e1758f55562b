// The viewer's entry: shows the main window, sets the view's start values and
// loads the file named on the command line or the default one.

#include "GlobalVariables.h"
#include "Startup.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quadralis"));
    QApplication::setOrganizationName(QStringLiteral("Quadralis"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quadralis.png")));

    GlobalVariables gv;
    frmMain window(gv);
    window.show();  // Load and the first Resize: a frame is asked for, nothing is drawn yet

    SetViewStartValues(gv);

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);  // bytes as the system gave them
    const std::string cwd = QFile::encodeName(QDir::currentPath()).toStdString();
    window.LoadSceneFile(StartupScenePath(arguments, cwd));

    return app.exec();
}
