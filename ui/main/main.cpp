// The viewer's entry: --help and --version, then the main window, the shared
// state, and the start-up sequence.

#include "core/GlobalVariables.h"
#include "render/WorkerPool.h"
#include "ui/main/ProgramIcon.h"
#include "ui/main/StartupSequence.h"
#include "ui/main/ViewerHelp.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <iostream>

using namespace quadralis;

int main(int argc, char *argv[])
{
    // Answered before the toolkit connects to a display, so they work without one.
    if (const std::optional<std::string> answer =
            ViewerOptionAnswer(std::vector<std::string>(argv + 1, argv + argc), InstalledDataFolder())) {
        std::cout << *answer << std::flush;
        return std::cout ? 0 : 1;
    }
    // The command line refuses a bad value; the window says so and goes on
    // with the default, which the renderer's pool takes by itself.
    if (const std::string problem = WorkerPool::threadsVariableProblem(); !problem.empty())
        std::cerr << "quadralis: " << problem << "; using the default of " << WorkerPool::defaultThreads()
                  << " threads\n";
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quadralis"));
    QApplication::setOrganizationName(QStringLiteral("Quadralis"));
    QApplication::setWindowIcon(ProgramIcon());

    GlobalVariables gv;
    frmMain window(gv);
    std::vector<std::string> arguments(argv + 1, argv + argc);  // bytes as the system gave them
    RunStartup(window, gv, arguments, QFile::encodeName(QDir::currentPath()).toStdString(), InstalledDataFolder());
    return app.exec();
}
