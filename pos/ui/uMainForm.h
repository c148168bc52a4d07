#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "pos/core/Register.h"
#include "pos/core/Turnover.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace velmora::pos {

class TvmPOSListBox;

// The register screen: a borderless full-screen window that shows what the register holds and
// hands every key to it. It is the register's receipt view and its prompter.
class TMainForm : public QWidget, public ReceiptView, public Prompter {
    Q_OBJECT
public:
    explicit TMainForm(PosSession& session, QWidget* parent = nullptr);
    ~TMainForm() override;

    Register& cashRegister() { return *m_register; }
    TvmPOSListBox* receiptList() const { return m_receipt; }
    QLabel* infoLine() const { return m_info; }
    QLabel* statusPanel(int number) const { return m_panels[static_cast<std::size_t>(number - 1)]; }
    QPushButton* functionButton(int number) const { return m_fButtons[static_cast<std::size_t>(number - 1)]; }
    QLineEdit* tableField() const { return m_table; }
    QLineEdit* guestField() const { return m_guest; }
    QLineEdit* codeField() const { return m_code; }
    QWidget* searchPanel() const { return m_search; }

    // Shows the screen of the register as it is now.
    void refresh();
    // Where F5's turnover reports print (none set: nowhere).
    void setTurnoverPrinter(TurnoverPrinter& printer) { m_turnoverPrinter = &printer; }
    // "Продажби" of the turnover dialog: opens the sales count.
    std::function<void()> onSalesCount;
    // Whether the program was asked to stop: a question it closed was answered by nobody.
    std::function<bool()> stopping;

    // Where the status bar's last panel reads which devices work (and whether all of them do).
    void setDeviceStatus(std::function<std::string()> text, std::function<bool()> allWorking);
    // While the fiscal printer works: the information line says so (after a few seconds with the time
    // waited); keys and clicks wait until it is done (see BackgroundDeviceWork).
    void showDeviceWait(bool waiting, int seconds);

    // ReceiptView
    void clear() override;
    void addArticle(const std::string& code, const std::string& name, const Decimal& quantity, const Decimal& price,
                    const std::string& mark, bool voided) override;
    void addDiscount(const Decimal& percent, const Decimal& amount) override;
    void addTotal(const Decimal& total) override;
    void addResto(const Decimal& total, const Decimal& paid) override;
    void addCard(const std::string& holder, const std::string& number, const Decimal& discount) override;

    // Prompter
    void message(const std::string& text) override;
    bool ask(const std::string& text, const std::string& title, bool defaultNo) override;
    bool logIn() override;
    bool stopRequested() const override { return stopping && stopping(); }

protected:
    // The register's keyboard hook: every key of the application while no dialog has its own.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a register command from the event loop (see guarded) and shows the register as it is
    // after one that failed. The command's result: whether it consumed a key.
    bool safely(const std::function<bool()>& command);
    bool searchKey(QObject* watched, QKeyEvent* key);
    void buildScreen();
    void showSearch();
    void searchChanged();
    void chooseSearched();
    void tick();
    void numLockTick();
    // F5: the turnover dialog, the clock stopped until it closes.
    void openTurnover();
    // Runs a status panel's update from its timer (see guarded).
    void panelTimer(QTimer* timer, void (TMainForm::*update)());

    PosSession& m_session;
    std::unique_ptr<Register> m_register;
    TvmPOSListBox* m_receipt = nullptr;
    QLineEdit* m_table = nullptr;
    QLineEdit* m_guest = nullptr;
    QLineEdit* m_code = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_subtotal = nullptr;
    QLabel* m_orders = nullptr;
    QLabel* m_count = nullptr;
    std::array<QLabel*, 6> m_panels{};
    std::function<std::string()> m_deviceStatus;
    std::function<bool()> m_devicesWorking;
    std::array<QPushButton*, 12> m_fButtons{};
    QWidget* m_search = nullptr;
    QLineEdit* m_searchName = nullptr;
    QTableWidget* m_searchGrid = nullptr;
    QTimer* m_clock = nullptr;
    QTimer* m_numLock = nullptr;
    bool m_dialogOpen = false;
    bool m_deviceWait = false;
    NoTurnoverPrinter m_noTurnoverPrinter;
    TurnoverPrinter* m_turnoverPrinter = &m_noTurnoverPrinter;
};

} // namespace velmora::pos
