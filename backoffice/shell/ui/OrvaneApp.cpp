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
#include "common/ProgramInfo.h"
#include "components/QtTranslations.h"
#include "components/SingleInstance.h"
#include "components/StopSignals.h"
#include "db/Engine.h"

namespace velmora::backoffice {

namespace {

constexpr const char* Help = R"(orvane - the back office of a Velmora restaurant

Usage: orvane [--ini FILE]

Options:
  --ini FILE   the settings (orvane.ini): the firms, each with its DataPath and ReportPath, the fonts,
               the printers and the preferences
  --help       show this text
  --version    show the version

Without --ini, orvane.ini beside the program is read; an installed Orvane reads the user's
~/.config/velmora/orvane.ini, copied from /etc/velmora/orvane.ini at the first start. One Orvane runs
per settings file; a second start brings the first window forward. Choose the firm in the "Файл" menu
and log in with a back-office user (velmora-db create makes ADMIN).
)";

} // namespace

int runOrvane(int argc, char** argv) {
    if (const auto answered = common::answerHelpOrVersion(argc, argv, "orvane", Help)) return *answered;
    db::Engine::blockStopSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velmora");
    components::QtTranslations::install();
    // Numbers with a decimal point and dates with dots, whatever the desktop's language.
    QLocale::setDefault(QLocale::c());
    QCommandLineParser options;
    options.addOption({"ini", "Settings file (default: orvane.ini in the program's folder).", "path"});
    options.process(app);
    components::StopSignals stop; // SIGTERM, SIGINT and SIGHUP end Orvane as its exit does

    const QString folder = QApplication::applicationDirPath() + '/';
    const QString iniPath = options.isSet("ini")
                                ? options.value("ini")
                                : QString::fromStdString(common::defaultSettingsPath(
                                      folder.toStdString(), "orvane.ini", common::systemSettingsFolder()));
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
