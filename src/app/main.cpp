/*
 * Runs the program from command line to exit code. Help, version and a bad command line are
 * answered before any Qt object exists; otherwise the environment is prepared, the application
 * object made, the folders resolved and the controller started, run and shut down. The exit code
 * is 2 for a bad command line and 1 for an exception that reaches main.
 */
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/command_line.h"
#include "app/display_platform.h"
#include "app/plain_message.h"
#include "platform/file_notice.h"
#include "platform/program_folders.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const vt::CommandLine commandLine = vt::ParseCommandLine(args);
    if (commandLine.help) {
        std::fputs(vt::CommandLineHelp(), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::fputs(vt::CommandLineVersion().c_str(), stdout);
        return 0;
    }
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry --help.\n", vt::kApplicationTitle,
                     commandLine.error.c_str());
        return 2;
    }
    // `Destroy` only talks to the running instance and shows nothing, so an installer may run it
    // where no display is available.
    const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    // Qt reads QT_QPA_PLATFORM while QApplication is constructed, so both settings must come
    // before it. A platform the user has set keeps this fallback from applying.
    if (commandLine.destroy && noDisplay && !std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const QString platform = vt::ChooseQtPlatformFromEnvironment(); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());

    QApplication app(argc, argv);
    // The program lives in the notification area: closing the window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Installed before the folders are resolved, so that a file notice raised from then on has
    // somewhere to be shown.
    vt::SetFileNoticeSink(
        [](const std::string& text) { vt::ShowPlainNotice(QString::fromStdString(text)); });
    try {
        vt::ProgramFolders folders = vt::ResolveProgramFolders(
            QCoreApplication::applicationDirPath().toStdString(), vt::UserConfigHome());
        // A simulated run swaps its config folder before the controller sees the folders.
        if (commandLine.Simulated())
            folders.config = vt::SimulatedConfigFolder(folders.config, commandLine.simulateState);
        vt::AppController controller(commandLine, folders);
        if (controller.Terminating()) return vt::App().exitCode;
        controller.FinishStartup();
        vt::TellOnceAboutWayland();
        // Startup itself can ask for the end. A quit request made before exec has no effect on the
        // loop, so the flag is checked again here and the loop is not entered.
        const int rc = controller.Terminating() ? 0 : QApplication::exec();
        controller.Shutdown();
        return rc;
    } catch (const std::exception& e) {
        vt::ShowPlainMessage(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
