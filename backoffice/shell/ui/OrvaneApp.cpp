#include "backoffice/shell/ui/OrvaneApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLocale>
#include <QScreen>

#include <memory>

#include "backoffice/base/core/OrvaneShell.h"
#include "backoffice/base/ui/PrompterDialogs.h"
#include "backoffice/shell/ui/TMainForm.h"
#include "components/QtTranslations.h"
#include "components/SingleInstance.h"
#include "components/StopSignals.h"
#include "db/Engine.h"

namespace velmora::backoffice {

int runOrvane(int argc, char** argv) {
    db::Engine::blockStopSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velmora");
    components::QtTranslations::install();
    // Numbers with a decimal point and dates with dots, whatever the desktop's language.
    QLocale::setDefault(QLocale::c());
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({"ini", "Settings file (default: orvane.ini in the program's folder).", "path"});
    options.process(app);
    components::StopSignals stop; // SIGTERM, SIGINT and SIGHUP end Orvane as its exit does

    const QString folder = QApplication::applicationDirPath() + '/';
    const QString iniPath = options.isSet("ini") ? options.value("ini") : folder + "orvane.ini";
    // One copy per settings file; a second start says so and brings the first forward.
    components::SingleInstance instance("velmora-orvane", iniPath);
    if (instance.anotherRuns()) return instance.refuseSecondStart("Orvane");
    PrompterDialogs prompter;
    std::unique_ptr<OrvaneShell> shell;
    try {
        shell = std::make_unique<OrvaneShell>(iniPath.toStdString(), folder.toStdString());
    } catch (const std::exception& e) {
        prompter.message(e.what());
        return 1;
    }
    int status = 0;
    {
        TMainForm window(*shell, prompter);
        prompter.setWindow(&window);
        // A second start on the same settings brings this window forward.
        QObject::connect(&instance, &components::SingleInstance::raiseRequested, &window, [&window] {
            window.showMaximized();
            window.raise();
            window.activateWindow();
        });
        // Without a window manager (a bare X server) maximised means the screen's size, and the keyboard
        // goes to the window only when it asks for it.
        window.setGeometry(window.screen()->availableGeometry());
        window.showMaximized();
        window.activateWindow();
        // A stop signal that came while the window was being built: exec() would forget it.
        status = stop.received() ? 0 : QApplication::exec();
    }
    db::Engine::closeBeforeLibraryExit(nullptr);
    shell->logOut();
    return status;
}

} // namespace velmora::backoffice
