#include "pos/ui/TilloApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include "common/IniFile.h"
#include "common/ProgramInfo.h"
#include "components/QtTranslations.h"
#include "components/SingleInstance.h"
#include "components/StopSignals.h"
#include "db/Engine.h"
#include "pos/core/PosSession.h"
#include "pos/devices/PrompterDialogs.h"
#include "pos/devices/ReceiptDevices.h"
#include "pos/devices/StandTickets.h"
#include "pos/devices/TurnoverPrints.h"
#include "pos/ui/BackgroundDeviceWork.h"
#include "pos/ui/Guarded.h"
#include "pos/ui/TDlgCountSell.h"
#include "pos/ui/uDlgLogin.h"
#include "pos/ui/uMainForm.h"

namespace velmora::pos {

namespace {

// The register from the settings to the end of the event loop. Everything it holds, the database
// connections last, is closed when it returns.
int runRegister(components::SingleInstance& instance, const components::StopSignals& stop,
                const QString& iniPath) {
    const QString folder = QApplication::applicationDirPath();
    common::IniFile ini;
    try {
        ini.load(iniPath.toStdString());
    } catch (const std::exception& e) {
        showError(nullptr, QString::fromStdString(e.what()));
    }
    PosSettings settings = PosSettings::load(ini, folder.toStdString() + "/");
    ReceiptDevices devices(settings);
    StandTickets tickets(settings, devices);
    // The journal of lines not stored yet lives beside the settings: one per desk.
    const QFileInfo iniFile(iniPath);
    settings.journalPath = iniFile.absoluteDir().filePath(iniFile.completeBaseName() + ".journal").toStdString();
    settings.settingsFile = iniFile.absoluteFilePath().toStdString();
    PosSession session(std::move(settings), tickets, devices);
    if (!session.connect())
        showError(nullptr, QString::fromStdString(session.data().lastError()));
    // The display may go away while the database is open (see Engine::closeBeforeLibraryExit); the
    // closer is forgotten before the session goes.
    db::Engine::closeBeforeLibraryExit([&session] { session.data().disconnect(); });
    struct ForgetCloser {
        ~ForgetCloser() { db::Engine::closeBeforeLibraryExit(nullptr); }
    } forgetCloser;
    tickets.setStands(session.stands());

    TurnoverPrints turnoverPrints(session.settings(), devices);
    TMainForm window(session);
    window.stopping = [&stop] { return stop.received() != 0; };
    window.setTurnoverPrinter(turnoverPrints);
    // "Продажби" of the turnover dialog: the sales count over it.
    window.onSalesCount = [&] {
        QWidget* turnover = QApplication::activeModalWidget();
        {
            TDlgCountSell dialog(session.data(), session.settings(), devices, turnover);
            dialog.exec();
        }
        // Without a window manager nobody gives the keyboard back to the dialog underneath.
        if (turnover)
            turnover->activateWindow();
    };
    QObject::connect(&instance, &components::SingleInstance::raiseRequested, &window, [&window] {
        guarded(&window, [&] {
            window.showFullScreen();
            window.raise();
            window.activateWindow();
        });
    });
    // Without a window manager (a bare X server at the till) full screen means the screen's size.
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    window.refresh();
    TDlgLogin login(session, &window);
    if (login.exec() != QDialog::Accepted)
        return 0;
    // The devices are opened once an operator is at the desk, who reads what cannot be used. The fiscal
    // printer works on a thread of its own; its questions come to the screen.
    BackgroundDeviceWork deviceWork(
        [&window](bool waiting, int seconds) { window.showDeviceWait(waiting, seconds); });
    devices.setDeviceWork(deviceWork);
    PrompterDialogs prompterDialogs(window);
    MainThreadDialogs dialogs(prompterDialogs);
    for (const auto& text : devices.open(iniPath.toStdString(), dialogs))
        window.message(text);
    for (const auto& text : session.startUpWarnings())
        window.message(text);
    window.setDeviceStatus([&devices] { return devices.statusText(); }, [&devices] { return devices.allWorking(); });
    if (!guarded(&window, [&] { window.cashRegister().start(); }))
        window.refresh();
    // A stop signal that came while a start-up message was open: exec() would forget it.
    if (stop.received())
        return 0;
    return QApplication::exec();
}

constexpr const char* Help = R"(tillo - the register of a Velmora restaurant, full screen on a cash desk

Usage: tillo [--ini FILE]

Options:
  --ini FILE   the desk's settings (tillo.ini); the register's journal of unsent lines lies beside it
  --help       show this text
  --version    show the version

Without --ini, tillo.ini beside the program is read; an installed Tillo reads the user's
~/.config/velmora/tillo.ini, copied from /etc/velmora/tillo.ini at the first start. One Tillo runs per
settings file. DataPath names the folder of the database orvane.gdb, a local folder or host:/folder/ on
a Firebird server, whose user and password are in the [Database] section.

Keys at the register: the table, Enter, the guest, Enter; codes with + (PLU), * for a quantity, - for a
void, Esc clears, Enter or TL sends the kitchen order, F10 closes the bill, F8 changes the operator, F12
leaves. SIGTERM, SIGINT and SIGHUP end Tillo between two keys with exit status 0.
)";

} // namespace

int runTillo(int argc, char** argv) {
    if (const auto answered = common::answerHelpOrVersion(argc, argv, "tillo", Help)) return *answered;
    // Before Qt and the database engine start threads of their own (see StopSignals).
    db::Engine::blockStopSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tillo");
    components::QtTranslations::install();
    QCommandLineParser options;
    options.addOption({"ini", "Settings file (default: tillo.ini in the program's folder).", "path"});
    options.process(app);

    const QString iniPath = options.isSet("ini") ? options.value("ini")
                                                 : QString::fromStdString(common::defaultSettingsPath(
                                                       QApplication::applicationDirPath().toStdString(),
                                                       "tillo.ini", common::systemSettingsFolder()));
    // One register per desk's settings: another desk's Tillo on this machine runs beside it.
    components::SingleInstance instance("velmora-tillo", iniPath);
    if (instance.anotherRuns()) return instance.refuseSecondStart("Tillo");
    components::StopSignals stop;

    int code = 1;
    guarded(nullptr, [&] { code = runRegister(instance, stop, iniPath); });
    return code;
}

} // namespace velmora::pos
