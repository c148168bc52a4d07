/*
 * The back office's main window: a header band over a client area that holds at most one module
 * frame, with five status panels below. buildMenus makes both menu bars once, and showMainMenu and
 * showMenuAdmin swap them in and out as a user logs in and out. Every entry is made by addAction,
 * which wraps its handler with guard and records the QAction by name in m_actions, so later code
 * can enable, hide or share that entry across both bars. chooseFirm logs in and creates m_stock,
 * whose context switchTo passes to each module frame it builds; logOut undoes this in the reverse
 * order. Refusals for missing rights reach the user through the Prompter.
 */
#include "backoffice/shell/ui/TMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "backoffice/archive/core/EraseData.h"
#include "backoffice/archive/ui/TDlgArchive.h"
#include "backoffice/archive/ui/TDlgUnArch.h"
#include "backoffice/archive/ui/TDlgvmSetup.h"
#include "backoffice/base/core/Modules.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/shell/ui/ModuleRegistry.h"
#include "backoffice/shell/ui/TDlgAbout.h"
#include "backoffice/shell/ui/TDlgChoiceFont.h"
#include "backoffice/shell/ui/TDlgFirmData.h"
#include "backoffice/shell/ui/TDlgPass.h"
#include "backoffice/shell/ui/TDlgScanner.h"
#include "backoffice/shell/ui/TDlgSettings.h"
#include "components/DataGrid.h"
#include "components/HeaderBand.h"
#include "db/Engine.h"

namespace velmora::backoffice {

namespace {

QString text(const std::string& s) {
    // QString::fromStdString reads the bytes as UTF-8, which is how the Cyrillic captions and
    // names held as std::string reach Qt.
    return QString::fromStdString(s);
}

// What a module shows until it is built.
QWidget* notAvailablePage(const Module& module, QWidget* parent) {
    auto* page = new QLabel(parent);
    page->setObjectName("notAvailable");
    page->setAlignment(Qt::AlignCenter);
    // simplified() turns a caption's line breaks and runs of spaces into single spaces, so the
    // module's name reads as one line above the notice.
    page->setText(QObject::tr("%1\n\nТози модул още не е наличен.").arg(text(module.caption).simplified()));
    return page;
}

} // namespace

TMainForm::TMainForm(OrvaneShell& shell, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), m_shell(shell), m_prompter(prompter), m_header(new components::HeaderBand),
      m_client(new QWidget) {
    setWindowTitle(Caption);
    setMinimumSize(600, 400);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_client, 1);
    auto* clientLayout = new QVBoxLayout(m_client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(central);
    // The header shows the no-module caption until switchTo shows a module; logOut puts it back
    // the same way.
    m_header->setHeader(NoModuleCaption, NoModuleSymbol);

    // One width per status panel; the array has the same five entries as m_panels, so widths[i]
    // stays in range. In this file only panel 0 (the user's name) and panel 1 (the firm's menu
    // text) are ever written.
    const int widths[] = {150, 200, 50, 50, 50};
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_panels[i]);
    }
    applyFont();
    applyDateFormat();
    buildMenus();
    // Must come after buildMenus, because it fills the bar from m_mainMenu, which buildMenus
    // fills.
    showMainMenu();
}

// The frame shown is a child of the window and goes with it.
TMainForm::~TMainForm() = default;

QAction* TMainForm::addAction(QMenu* menu, const QString& name, const QString& caption,
                              std::function<void()> run) {
    // Parented to the window, so the action lives as long as the window, whichever bar it is on at
    // the moment.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, guard(m_prompter, std::move(run)));
    // With a null menu the action belongs to no menu; it is reached through the returned pointer
    // or m_actions, which is how the module entries that stand directly on the MenuAdmin bar are
    // made.
    if (menu) menu->addAction(action);
    // A name used twice would overwrite the earlier entry in m_actions, so names must be unique
    // across both bars.
    m_actions[name] = action;
    return action;
}

void TMainForm::buildMenus() {
    // MainMenu
    auto* file = new QMenu(tr("&Файл"), this);
    auto* warehouse = file->addMenu(tr("Склад"));
    const auto firms = m_shell.firmMenus();
    for (std::size_t i = 0; i < firms.size(); ++i) {
        // Firm numbers start at 1: the third entry of firmMenus becomes action "firm3" and calls
        // chooseFirm(3). archiveFirms numbers firms the same way.
        const int firm = static_cast<int>(i) + 1;
        addAction(warehouse, QString("firm%1").arg(firm), text(firms[i]), [this, firm] { chooseFirm(firm); });
    }
    addAction(file, "exit", tr("И&зход"), [this] { close(); });
    auto* settings = new QMenu(tr("Настройки"), this);
    addAction(settings, "font", tr("Шрифт"), [this] {
        TDlgChoiceFont dialog(m_shell, m_prompter, this);
        if (dialog.exec() == QDialog::Accepted) applyFont();
    });
    auto* archive = new QMenu(tr("Архив"), this);
    addAction(archive, "archive", tr("Архивиране"), [this] {
        if (mayArchive(tr("Архивиране"))) TDlgArchive(archiveFirms(), m_prompter, this).exec();
    });
    addAction(archive, "unarchive", tr("Възстановяване"), [this] {
        if (mayArchive(tr("Възстановяване"))) {
            // The restore dialog gets logOut as a callback, so the window can drop its frame,
            // stock windows and shell session on that dialog's request.
            const auto closeOwnConnection = [this] { logOut(); };
            TDlgUnArch(archiveFirms(), m_prompter, closeOwnConnection, this).exec();
        }
    });
    auto* help = new QMenu(tr("&Помощ"), this);
    addAction(help, "about", tr("&За програмата..."), [this] { TDlgAbout(this).exec(); });
    // The list that showMainMenu puts on the bar each time it runs.
    m_mainMenu = {file, settings, archive, help};

    // MenuAdmin: menus of its own, so that each bar keeps its order; the entries are shared.
    auto* adminFile = new QMenu(tr("&Файл"), this);
    addAction(adminFile, "close", tr("Затвори"), [this] { logOut(); });
    // The same QAction object is placed in both bars, so "exit" is created only once, under
    // MainMenu.
    adminFile->addAction(m_actions["exit"]);
    // Makes entry "moduleN", which switches to module N, and records it by number in
    // m_moduleActions so showMenuAdmin can enable each one by the user's rights.
    auto module = [this](QMenu* menu, int number, const QString& caption) {
        QAction* a =
            addAction(menu, QString("module%1").arg(number), caption, [this, number] { switchTo(number); });
        m_moduleActions[number] = a;
        return a;
    };
    auto* operations = new QMenu(tr("Операции"), this);
    module(operations, 2, tr("Доставки"));
    module(operations, 3, tr("Фактури"));
    module(operations, 4, tr("Продажби"));
    module(operations, 18, tr("Поръчки"));
    module(operations, 7, tr("Ревизия"));
    module(operations, 13, tr("Ордери"));
    module(operations, 5, tr("Бонове"));
    auto* adminSettings = new QMenu(tr("Настройки"), this);
    addAction(adminSettings, "firmData", tr("Данни на фирмата"),
              [this] { TDlgFirmData(m_shell, m_prompter, this).exec(); });
    adminSettings->addAction(m_actions["font"]);
    // The program-wide keys of orvane.ini are the system's: only a user holding "Системни" changes them.
    addAction(adminSettings, "preferences", tr("Предпочитания"), [this] {
        if (!maySystem(tr("Предпочитания"))) return;
        TDlgSettings(m_shell, m_prompter, this).exec();
        // Runs whether the dialog was accepted or cancelled, so the grids always follow the date
        // format in force afterwards.
        applyDateFormat();
    });
    addAction(adminSettings, "scanner", tr("Скенер"), [this] {
        if (maySystem(tr("Скенер"))) TDlgScanner(m_shell, m_prompter, this).exec();
    });
    addAction(adminSettings, "systemSetup", "System setup", [this] {
        if (maySystem("System setup")) TDlgvmSetup(m_shell.data().trans(), m_prompter, this).exec();
    });
    addAction(adminSettings, "clearData", tr("Изчистване на оперативните данни"),
              [this] { clearOperationalData(); });
    auto* adminHelp = new QMenu(tr("&Помощ"), this);
    addAction(adminHelp, "contents", tr("&Съдържание"), [this] { showContents(); });
    adminHelp->addAction(m_actions["about"]);
    // The order of this list is the order of the bar. Modules 1, 17, 9, 10 and SystemModule stand
    // as bare entries between the menus.
    m_adminBar = {adminFile->menuAction(),
                  module(nullptr, 1, tr("Стоки")),
                  module(nullptr, 17, tr("Меню")),
                  operations->menuAction(),
                  module(nullptr, 9, tr("Справки")),
                  module(nullptr, 10, tr("Номенклатура")),
                  module(nullptr, SystemModule, tr("Системни")),
                  adminSettings->menuAction(),
                  archive->menuAction(),
                  adminHelp->menuAction()};
}

void TMainForm::showMainMenu() {
    // Clearing takes the entries off the bar only; the menus and actions are parented to the
    // window, so they can be added again on the next switch.
    menuBar()->clear();
    for (QMenu* menu : m_mainMenu)
        menuBar()->addMenu(menu);
    m_admin = false;
}

void TMainForm::showMenuAdmin() {
    menuBar()->clear();
    for (QAction* entry : m_adminBar)
        menuBar()->addAction(entry);
    for (auto& [number, action] : m_moduleActions)
        action->setEnabled(m_shell.mayOpen(number));
    m_actions["firmData"]->setEnabled(m_shell.mayEditFirmData());
    // Who may not open "Системни" does not see it, nor the settings kept with it.
    const bool system = m_shell.mayOpen(SystemModule);
    // These entries are hidden, not just disabled, for a user without "Системни".
    for (const char* name : {"preferences", "scanner", "systemSetup", "clearData"})
        m_actions[name]->setVisible(system);
    m_moduleActions[SystemModule]->setVisible(system);
    m_admin = true;
}

QAction* TMainForm::action(const QString& name) const {
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

void TMainForm::showContents() {
    const QString text =
        tr("Velmora — задният офис на ресторанта\n\n"
           "Вход: „Файл“, „Склад“ и фирмата, после потребител и парола; „Файл“, „Затвори“ излиза от "
           "фирмата.\n"
           "Модулите са в лентата с менюта според правата на потребителя: „Стоки“, „Меню“, „Операции“, "
           "„Справки“, „Номенклатура“; в „Настройки“, „Системни“: потребители, оператори на каси, документи, "
           "броячи.\n"
           "В списъците: F3 отваря реда, F5 чете отново, F6 изчиства филтрите, F7 печата.\n\n"
           "Настройките са във файла %1.\n"
           "Базата данни на фирмата е %2 (DataPath=%3).\n"
           "Нова база данни на ресторант се създава с velmora-db create; всичко това е описано подробно "
           "във файла README.md на програмата.")
            .arg(QString::fromStdString(m_shell.iniPath()),
                 QString::fromStdString(m_shell.firmData().databaseName()),
                 QString::fromStdString(m_shell.firmData().dataPath));
    m_prompter.message(text.toStdString());
}

QString TMainForm::statusText(int panel) const {
    // at() throws std::out_of_range for any panel outside 0..4; a negative panel becomes a huge
    // size_t and fails the same way.
    return m_panels.at(static_cast<std::size_t>(panel))->text();
}

void TMainForm::chooseFirm(int firm) {
    try {
        m_shell.chooseFirm(firm);
    } catch (const std::exception& e) {
        // If the connection fails, it is reported and the log-in dialog is never shown.
        m_prompter.message(e.what());
        return;
    }
    TDlgPass logIn(m_shell, this);
    if (logIn.exec() != QDialog::Accepted) {
        // Only a refusal for missing rights is reported; a cancelled log-in returns without a
        // message.
        if (logIn.result() == LogInResult::NoRights)
            m_prompter.message(tr("Потребителят няма права в програмата.").toStdString());
        return;
    }
    // The display may go away while the database is open (see Engine::closeBeforeLibraryExit).
    db::Engine::closeBeforeLibraryExit([shell = &m_shell] { shell->logOut(); });
    // m_stock has to exist before MenuAdmin offers any module, because switchTo builds each frame
    // from m_stock->context().
    m_stock = std::make_unique<StockWindows>(m_shell, m_prompter, this);
    showMenuAdmin();
    m_panels[0]->setText(text(m_shell.user()->name));
    m_panels[1]->setText(text(m_shell.firmData().menu));
}

void TMainForm::logOut() {
    // The frame goes first, then m_stock, then the shell's session, so no frame outlives the
    // context it was built with. Zeroing m_shown makes the next switchTo build a fresh frame.
    delete m_frame;
    m_frame = nullptr;
    m_shown = 0;
    m_header->setHeader(NoModuleCaption, NoModuleSymbol);
    m_stock.reset();
    m_shell.logOut();
    m_panels[0]->clear();
    m_panels[1]->clear();
    showMainMenu();
}

void TMainForm::takeKeyboard() {
    // The window takes the keyboard itself: on a display without a window manager nothing gives it back
    // when a dialog (the log-in) closes, and the module's keys (F3, F4...) would go nowhere.
    activateWindow();
    // The caller must make sure a frame is shown; switchTo does this before each call.
    m_frame->setFocus();
}

void TMainForm::switchTo(int number) {
    // The module shown keeps its frame and state; it only takes the keyboard back.
    if (number == m_shown) {
        if (m_frame) takeKeyboard();
        return;
    }
    const auto module = moduleByNumber(number);
    if (!module) return;
    if (!m_shell.mayOpen(number)) {
        m_prompter.message(tr("Нямате права за „%1“.").arg(text(module->caption).simplified()).toStdString());
        return;
    }
    // "Системни" keeps the document kinds: the list read at connect follows what was changed there.
    const bool kindsMayHaveChanged = m_shown == SystemModule;
    delete m_frame;
    m_frame = nullptr;
    m_shown = 0;
    // The old frame is already gone and m_shown is 0 here, so if the code below throws, no stale
    // module is thought to be shown.
    if (kindsMayHaveChanged) {
        try {
            m_shell.data().typeDocs().load(m_shell.data().trans());
        } catch (const std::exception& e) {
            // A failed reload is reported but does not stop the switch.
            m_prompter.message(e.what());
        }
    }
    m_frame = orvaneModules().create(number, m_stock->context(), m_client);
    // create returns null for a number with no page, and the placeholder takes its place.
    if (!m_frame) m_frame = notAvailablePage(*module, m_client);
    m_client->layout()->addWidget(m_frame);
    m_shown = number;
    m_frame->show();
    takeKeyboard();
    m_header->setHeader(text(module->caption), module->symbol);
}

void TMainForm::applyFont() {
    const FontSettings& font = m_shell.settings().font;
    // The size is in points; the family name comes straight from the settings.
    QFont programFont(text(font.name), font.size);
    // Dialogs and pages opened later take it too.
    QApplication::setFont(programFont);
    setFont(programFont);
}

void TMainForm::applyDateFormat() {
    components::DataGrid::setDateFormat(text(m_shell.settings().dataFormat));
}

bool TMainForm::maySystem(const QString& what) {
    if (m_shell.mayOpen(SystemModule)) return true;
    m_prompter.message(tr("Нямате права за „%1“.").arg(what).toStdString());
    return false;
}

bool TMainForm::mayArchive(const QString& what) {
    // Checked first, because user() is dereferenced below and has no user before a log-in.
    if (!m_shell.isLoggedIn()) {
        m_prompter.message(
            tr("„%1“ е за потребител с право „Архивиране“: влезте във фирмата от „Файл“, „Склад“.")
                .arg(what)
                .toStdString());
        return false;
    }
    if (m_shell.user()->rights.has(UserRights::Archiving)) return true;
    m_prompter.message(tr("Нямате права за „%1“.").arg(what).toStdString());
    return false;
}

std::vector<ArchiveFirm> TMainForm::archiveFirms() const {
    std::vector<ArchiveFirm> firms;
    const auto names = m_shell.firmMenus();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Entry i of the menu names is firm i + 1, matching the numbering of the "Склад" entries.
        const FirmData firm = m_shell.firmDataOf(static_cast<int>(i) + 1);
        firms.push_back({names[i], m_shell.databaseOf(firm), firm.backupPath});
    }
    return firms;
}

void TMainForm::clearOperationalData() {
    if (!maySystem(tr("Изчистване на оперативните данни"))) return;
    if (!m_prompter.ask(
            tr("Количествата на всички стоки стават 0; изтриват се доставките, фактурите за продажба, "
               "боновете, отворените сметки и оборотите. Стоките, цените, заявките, ревизиите, "
               "бракът и плащанията остават.\n%1")
                .arg(QString::fromUtf8(EraseData::ClearQuestion))
                .toStdString(),
            tr("Потвърждение").toStdString()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back even when clearOperationalData throws, which guard then
    // reports.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;
    EraseData::clearOperationalData(m_shell.data().trans());
}

void TMainForm::notYetAvailable(const QString& what) {
    m_prompter.message(tr("„%1“ още не е налично.").arg(what).toStdString());
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!m_prompter.ask(tr("Изход от програмата?").toStdString(), tr("Потвърждение").toStdString())) {
        // Ignoring the event keeps the window open; only a "yes" closes the shell's session and
        // lets the close go on.
        event->ignore();
        return;
    }
    m_shell.logOut();
    event->accept();
}

} // namespace velmora::backoffice
