#include "backoffice/shell/ui/OrvaneApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QScreen>
#include <QStandardPaths>

#include <csignal>
#include <memory>
#include <thread>

#include "backoffice/shell/core/OrvaneShell.h"
#include "backoffice/shell/ui/PrompterDialogs.h"
#include "backoffice/shell/ui/TMainForm.h"
#include "db/Engine.h"

namespace velmora::backoffice {

namespace {

// SIGTERM, SIGINT and SIGHUP end Orvane as its exit does, without the question: they are blocked in every
// thread (so that the engine's own handlers never run) and taken here, leaving every event loop.
void quitOnStopSignals() {
    std::thread([] {
        const sigset_t stop = db::Engine::stopSignals();
        int received = 0;
        if (sigwait(&stop, &received) == 0)
            QMetaObject::invokeMethod(qApp, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    }).detach();
}

} // namespace

int runOrvane(int argc, char** argv) {
    db::Engine::blockStopSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velmora");
    // Numbers with a decimal point and dates with dots, whatever the desktop's language.
    QLocale::setDefault(QLocale::c());
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({"ini", "Settings file (default: orvane.ini in the program's folder).", "path"});
    options.process(app);
    quitOnStopSignals();

    // One copy per user: a second start ends quietly.
    QLockFile instance(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(
        "velmora-orvane-" + qEnvironmentVariable("USER") + ".lock"));
    if (!instance.tryLock(0))
        return 0;

    const QString folder = QApplication::applicationDirPath() + '/';
    const QString iniPath = options.isSet("ini") ? options.value("ini") : folder + "orvane.ini";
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
        // Without a window manager (a bare X server) maximised means the screen's size, and the keyboard
        // goes to the window only when it asks for it.
        window.setGeometry(window.screen()->availableGeometry());
        window.showMaximized();
        window.activateWindow();
        status = QApplication::exec();
    }
    shell->logOut();
    return status;
}

} // namespace velmora::backoffice
