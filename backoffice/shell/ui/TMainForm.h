#pragma once

// Orvane's main window: the header band, the module shown, the menus and the status bar.
#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "backoffice/archive/core/ArchiveFirm.h"
#include "backoffice/base/core/OrvaneShell.h"
#include "backoffice/base/core/Prompter.h"
#include "backoffice/shell/ui/StockWindows.h"

class QLabel;
class QMenu;

namespace velmora::components {
class HeaderBand;
}

namespace velmora::backoffice {

// The back office's main window: the header band, the module shown below it, a status bar (the user's
// full name, the firm's menu text) and one of two menu bars: MainMenu while no one is logged in
// (choose a firm and log in, font, archive, about, exit), MenuAdmin after the log-in (the modules the
// user's rights open, firm data, font, the settings dialog, the scanner, about, close, exit).
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(OrvaneShell& shell, Prompter& prompter, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Connects to the firm's database and shows the log-in; MenuAdmin follows a log-in.
    void chooseFirm(int firm);
    // "Затвори": no module, the connection closed, MainMenu.
    void logOut();
    // Shows module n (a fresh frame unless it is the one shown); a module the user may not open is
    // refused with a message, and so is any module before a log-in.
    void switchTo(int module);

    int shownModule() const { return m_shown; }
    QWidget* shownFrame() const { return m_frame; }
    components::HeaderBand& header() const { return *m_header; }
    QString statusText(int panel) const;
    // True while MenuAdmin is the menu bar.
    bool showsMenuAdmin() const { return m_admin; }
    // The menu entries by name (see the constructor), for the keyboard and for tests.
    QAction* action(const QString& name) const;

    static constexpr const char* Caption = "Velmora v2.6";

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addAction(QMenu* menu, const QString& name, const QString& text, std::function<void()> run);
    void buildMenus();
    void showMainMenu();
    void showMenuAdmin();
    // The shown module takes the keyboard.
    void takeKeyboard();
    void applyFont();
    // The date format of the settings on every printout's header.
    void applyDateFormat();
    void notYetAvailable(const QString& what);
    // "Помощ", "Съдържание": how the program is used and where its settings and database are.
    void showContents();
    // Whether the user may use what "Системни" guards; told when not.
    bool maySystem(const QString& what);
    // Whether the user logged in holds "Архивиране"; told when not (and before a log-in).
    bool mayArchive(const QString& what);
    std::vector<ArchiveFirm> archiveFirms() const;
    // Every stock quantity to zero and the documents of trade deleted, after a question.
    void clearOperationalData();

    OrvaneShell& m_shell;
    Prompter& m_prompter;
    components::HeaderBand* m_header;
    QWidget* m_client;
    QWidget* m_frame = nullptr;
    std::unique_ptr<StockWindows> m_stock; // while a firm is connected
    int m_shown = 0;
    bool m_admin = false;
    std::array<QLabel*, 5> m_panels{};
    std::map<QString, QAction*> m_actions;
    std::map<int, QAction*> m_moduleActions;
    QList<QMenu*> m_mainMenu;
    QList<QAction*> m_adminBar; // menus and direct entries of MenuAdmin, in order
};

} // namespace velmora::backoffice
