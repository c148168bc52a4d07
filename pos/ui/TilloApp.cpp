#include "pos/ui/TilloApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QScreen>

#include "common/IniFile.h"
#include "pos/core/PosSession.h"
#include "pos/ui/SingleInstance.h"
#include "pos/ui/uDlgLogin.h"
#include "pos/ui/uMainForm.h"

namespace velmora::pos {

int runTillo(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tillo");
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({"ini", "Settings file (default: tillo.ini in the program's folder).", "path"});
    options.process(app);

    SingleInstance instance("velmora-tillo");
    if (instance.anotherRuns())
        return 0;

    const QString folder = QApplication::applicationDirPath();
    const QString iniPath = options.isSet("ini") ? options.value("ini") : QDir(folder).filePath("tillo.ini");
    common::IniFile ini;
    try {
        ini.load(iniPath.toStdString());
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "Tillo", QString::fromStdString(e.what()));
    }
    NoKitchenTickets tickets;
    NoReceipts receipts;
    PosSession session(PosSettings::load(ini, folder.toStdString() + "/"), tickets, receipts);
    if (!session.connect())
        QMessageBox::critical(nullptr, "Tillo", QString::fromStdString(session.data().lastError()));

    TMainForm window(session);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] {
        window.showFullScreen();
        window.raise();
        window.activateWindow();
    });
    // Without a window manager (a bare X server at the till) full screen means the screen's size.
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    window.refresh();
    TDlgLogin login(session, &window);
    if (login.exec() != QDialog::Accepted)
        return 0;
    for (const auto& text : session.deviceMessages())
        window.message(text);
    window.cashRegister().start();
    return app.exec();
}

} // namespace velmora::pos
