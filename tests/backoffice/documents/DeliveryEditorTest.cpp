/*
 * Drives the delivery editor and the invoice editor offscreen over DeliveryFixture's goods,
 * through key clicks and model edits as a user would. The ModuleContext hands them scripted
 * choices: queued stock ids, a supplier pick that records the contractor type asked for, and a
 * ScriptedPrompter whose answers and files are set before each step and whose messages and
 * questions are read after it. All of it shares tr, so stock, header and item counts are read
 * straight from the database to see what saving, annulling, importing and cancelling did.
 */
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <deque>
#include <fstream>

#include "backoffice/documents/ui/LinesModel.h"
#include "backoffice/documents/ui/TDlgDost.h"
#include "backoffice/documents/ui/TDlgDostInv.h"
#include "tests/backoffice/documents/DeliveryFixture.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

class DeliveryEditorTest : public DeliveryFixture {
protected:
    // With a six-digit code length, a short code typed such as 512 looks up 000512; the report
    // path ends in a slash.
    DeliveryEditorTest() {
        settings.pluLength = 6;
        firm.vat = dec("20");
        firm.reportPath = dir.path().string() + "/";
    }

    ModuleContext context() {
        return {.tr = tr,
                .prompter = prompter,
                .settings = settings,
                .userId = 1,
                .chooseStock = [this]() -> std::optional<int> {
                    // Hands out the queued ids front first, one per call, and no choice once the
                    // queue is empty.
                    if (stockPicks.empty()) return std::nullopt;
                    const int id = stockPicks.front();
                    stockPicks.pop_front();
                    return id;
                },
                .chooseContractor = [this](int type) -> std::optional<int> {
                    // Records which contractor type the editor asked for and answers with
                    // vendorPick, which is empty until a test sets it.
                    contractorTypes.push_back(type);
                    return vendorPick;
                },
                .firm = &firm};
    }

    static QPushButton& button(QWidget& dialog, const char* name) {
        auto* b = dialog.findChild<QPushButton*>(name);
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    static QString cell(DocumentEditor& d, int row, int column) {
        return d.lines().index(row, column).data().toString();
    }
    // Types the code in the code column of the row as the keyboard does: the first digit opens the code
    // editor over the cell, the rest goes into it, Enter looks it up.
    static void typeCode(DocumentEditor& d, int row, const QString& code) {
        // The current cell must be in the code column for the first key to open the code editor;
        // the assertion stops the typing if it did not open.
        d.grid().setCurrentIndex(d.lines().index(row, LinesModel::Code));
        QTest::keyClick(&d.grid(), code[0].toLatin1());
        ASSERT_TRUE(d.codeEditor().isVisible());
        QTest::keyClicks(&d.codeEditor(), code.mid(1));
        QTest::keyClick(&d.codeEditor(), Qt::Key_Return);
    }
    static void type(DocumentEditor& d, int row, int column, const QString& typed) {
        // Sets the cell through the model in the edit role, with no editor widget, so text such as
        // '3,10' reaches the model's own parsing.
        d.lines().setData(d.lines().index(row, column), typed,
                          Qt::EditRole); // as the cell's editor commits it
    }
    int headers() { return db::query1(tr, "select count(*) as N from TBL_IN").get<int>("N"); }
    int itemRows() { return db::query1(tr, "select count(*) as N from TBL_INITEMS").get<int>("N"); }
    // Written in binary so the \r\n endings reach the import exactly as given.
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    TempDir dir;
    OrvaneSettings settings;
    FirmData firm;
    ScriptedPrompter prompter;
    std::deque<int> stockPicks;
    std::optional<int> vendorPick;
    std::vector<int> contractorTypes;
};

TEST_F(DeliveryEditorTest, DeliveryEnteredSavedReopenedReadOnlyAndAnnulled) {
    const ModuleContext ctx = context();
    {
        TDlgDost dialog(ctx);
        ASSERT_TRUE(dialog.load(std::nullopt));
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Доставки");
        auto* kind = dialog.findChild<QComboBox*>("kind");
        // Without VAT the sum and total fields show the same 23.30.
        kind->setCurrentIndex(kind->findData(Delivery)); // the kind without VAT

        typeCode(dialog, 0, "100010");
        EXPECT_FALSE(dialog.codeEditor().isVisible());
        EXPECT_EQ(cell(dialog, 0, LinesModel::Name), "Стока 10");
        EXPECT_EQ(cell(dialog, 0, LinesModel::Number), "1");

        stockPicks = {11};
        // Space on a name cell asks chooseStock, which gives the queued 11.
        dialog.grid().setCurrentIndex(dialog.lines().index(1, LinesModel::Name));
        QTest::keyClick(&dialog.grid(), Qt::Key_Space);
        EXPECT_EQ(cell(dialog, 1, LinesModel::Name), "Стока 11");

        type(dialog, 0, LinesModel::PacQuan, "5");
        // A comma is taken as the decimal mark: 5 × 3.10 = 15.500.
        type(dialog, 0, LinesModel::Price, "3,10");
        type(dialog, 1, LinesModel::PacQuan, "2");
        type(dialog, 1, LinesModel::Price, "1.50");
        // 512 is padded to 000512 and gets a packet of 0.5; four packets at 1.20 give 4.80, so
        // 15.50 + 2 × 1.50 + 4.80 = 23.30.
        typeCode(dialog, 2, "512");
        type(dialog, 2, LinesModel::Packet, "0.5");
        type(dialog, 2, LinesModel::PacQuan, "4");
        type(dialog, 2, LinesModel::Price, "1.20");
        EXPECT_EQ(cell(dialog, 2, LinesModel::Name), "Брашно");
        EXPECT_EQ(cell(dialog, 0, LinesModel::Suma), "15.500");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("suma")->text(), "23.30");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("total")->text(), "23.30");

        // The README's picture of a delivery, when asked for (scripts/screenshot delivery).
        if (const char* shot = std::getenv("VELMORA_DELIVERY_SHOT")) {
            dialog.findChild<QLineEdit*>("docNum")->setText("4711");
            QTest::qWait(50);
            dialog.grab().save(QString::fromLocal8Bit(shot));
        }
        // No supplier is chosen yet: the save is refused with a message and writes no header.
        button(dialog, "save").click();
        ASSERT_FALSE(prompter.messages.empty());
        EXPECT_EQ(prompter.messages.back(), "Не е избран доставчик.");
        EXPECT_TRUE(dialog.isVisible()) << "a refused save leaves the dialog open";
        EXPECT_EQ(headers(), 0);

        vendorPick = 1;
        // The vendor button calls chooseContractor with type 0, and its caption becomes the chosen
        // supplier's name.
        button(dialog, "vendor").click();
        EXPECT_EQ(contractorTypes, std::vector<int>{0}) << "deliveries choose among suppliers";
        EXPECT_EQ(button(dialog, "vendor").text(), "Доставчик 1");
        button(dialog, "save").click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(headers(), 1);
    // Posting adds the delivered quantities: item 10 goes from 10 to 15 and item 11 from 0 to 2,
    // as the annul below takes them back.
    EXPECT_EQ(stock(tr, 10).quan, dec("15"));
    EXPECT_EQ(stock(tr, 11).quan, dec("2"));
    EXPECT_EQ(stock(tr, 13).quan, dec("2")) << "four packages of 0.5";

    // FLD_COUNT of the only header, paired with the Delivery kind, is what load takes to reopen
    // it.
    const auto count = db::query1(tr, "select FLD_COUNT from TBL_IN").get<std::int64_t>("FLD_COUNT");
    TDlgDost again(ctx);
    ASSERT_TRUE(again.load(std::pair{count, Delivery}));
    again.show();
    EXPECT_EQ(again.lines().rowCount(), 3) << "a posted delivery has no row for a new line";
    EXPECT_FALSE(button(again, "save").isEnabled());
    EXPECT_FALSE(button(again, "vendor").isEnabled());
    EXPECT_TRUE(button(again, "annul").isEnabled());
    EXPECT_TRUE(button(again, "print").isEnabled());
    EXPECT_FALSE(again.lines().flags(again.lines().index(0, LinesModel::PacQuan)) & Qt::ItemIsEditable);
    again.grid().setCurrentIndex(again.lines().index(0, LinesModel::Code));
    QTest::keyClick(&again.grid(), '1');
    EXPECT_FALSE(again.codeEditor().isVisible()) << "no code is typed into a posted delivery";

    // Annul takes back exactly what posting added: 15 − 5 = 10 for item 10, and 2 − 2 = 0 for
    // items 11 and 13.
    button(again, "annul").click();
    EXPECT_EQ(stock(tr, 10).quan, dec("10"));
    EXPECT_EQ(stock(tr, 11).quan, dec("0"));
    EXPECT_EQ(stock(tr, 13).quan, dec("0"));
    EXPECT_TRUE(button(again, "save").isEnabled()) << "an annulled delivery is editable again";
    EXPECT_FALSE(button(again, "annul").isEnabled());
    EXPECT_FALSE(button(again, "print").isEnabled());
    EXPECT_TRUE(again.lines().flags(again.lines().index(0, LinesModel::PacQuan)) & Qt::ItemIsEditable);
    EXPECT_TRUE(again.isVisible()) << "annulling keeps the dialog open";
}

TEST_F(DeliveryEditorTest, CodesLookedUpPaddedWithoutRecipesAndRowsDeletedOnlyWhenConfirmed) {
    const ModuleContext ctx = context();
    TDlgDost dialog(ctx);
    ASSERT_TRUE(dialog.load(std::nullopt));
    dialog.show();
    // Each code goes into the blank row after the lines entered so far, and the expected line
    // count is cumulative, so the cases depend on this order.
    struct Case {
        const char* typed;
        int lines;
        const char* message; // nullptr: none
    } cases[] = {
        {"999", 0, "Няма стока със такъв код !"},
        {"777", 0, "Няма стока със такъв код !"}, // a recipe dish is never delivered
        {"0", 0, nullptr},
        {"512", 1, nullptr}, // 000512
    };
    for (const Case& c : cases) {
        const std::size_t shown = prompter.messages.size();
        typeCode(dialog, static_cast<int>(dialog.document().lines().size()), c.typed);
        EXPECT_EQ(dialog.document().lines().size(), static_cast<std::size_t>(c.lines)) << c.typed;
        if (c.message) {
            ASSERT_EQ(prompter.messages.size(), shown + 1) << c.typed;
            EXPECT_EQ(prompter.messages.back(), c.message);
        } else {
            EXPECT_EQ(prompter.messages.size(), shown) << c.typed;
        }
    }
    EXPECT_EQ(cell(dialog, 0, LinesModel::Name), "Брашно");

    // Typing 5 on the blank row 1 opens the code editor, which Escape then closes.
    dialog.grid().setCurrentIndex(dialog.lines().index(1, LinesModel::Code));
    QTest::keyClick(&dialog.grid(), '5');
    QTest::keyClick(&dialog.codeEditor(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.codeEditor().isVisible());
    EXPECT_EQ(dialog.document().lines().size(), 1u) << "Escape on the empty row adds nothing";

    dialog.grid().setCurrentIndex(dialog.lines().index(0, LinesModel::Name));
    // The first Delete is answered no and keeps the line; the second, answered yes, removes it;
    // both ask the same question.
    prompter.answers = {false};
    QTest::keyClick(&dialog.grid(), Qt::Key_Delete);
    EXPECT_EQ(prompter.questions.back(), "Да се изтрие ли записа?");
    EXPECT_EQ(dialog.document().lines().size(), 1u);
    prompter.answers = {true};
    QTest::keyClick(&dialog.grid(), Qt::Key_Delete);
    EXPECT_EQ(dialog.document().lines().size(), 0u);
}

TEST_F(DeliveryEditorTest, InvoiceImportShowsTheRowsAndCancelLeavesNothing) {
    const ModuleContext ctx = context();
    TDlgDostInv dialog(ctx);
    ASSERT_TRUE(dialog.load(std::nullopt));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Фактури");
    auto* kind = dialog.findChild<QComboBox*>("kind");
    EXPECT_EQ(kind->currentText(), "Данъчна фактура");
    EXPECT_TRUE(dialog.document().withVat());
    kind->setCurrentIndex(1);
    EXPECT_FALSE(dialog.document().withVat()) << "a simplified invoice carries no VAT";

    // Six tab-separated fields per row; the second row has five, so the import is refused naming
    // row 2, and the valid first row is not kept either.
    prompter.files = {write("bad.exp", "10\t2\t1.5\t0\t0\t3\r\n11\t2\t1.5\t0\t3\r\n")};
    button(dialog, "import").click();
    ASSERT_EQ(prompter.fileChoices.size(), 1u);
    EXPECT_EQ(prompter.fileChoices[0].title, "Експорт в...");
    EXPECT_EQ(prompter.fileChoices[0].filter, "Export file (*.exp)");
    EXPECT_EQ(prompter.fileChoices[0].folder, QDir::homePath().toStdString());
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_NE(prompter.messages.back().find("ред 2"), std::string::npos) << prompter.messages.back();
    EXPECT_EQ(dialog.document().lines().size(), 0u);
    EXPECT_EQ(itemRows(), 0);

    // Three well-formed rows become three lines, and pendingRows counts 3 of them in tr before any
    // save.
    prompter.files = {write("good.exp", "10\t2\t1.500\t0.300\t1\t3.000\r\n"
                                        "11\t1.5\t4\t0\t0\t6\r\n"
                                        "12\t3\t0.5\t0\t0\t1.5\r\n")};
    button(dialog, "import").click();
    EXPECT_EQ(dialog.document().lines().size(), 3u);
    // The model adds the blank entry row after the three imported lines.
    EXPECT_EQ(dialog.lines().rowCount(), 4); // and the empty row
    EXPECT_EQ(cell(dialog, 2, LinesModel::Name), "Стока 12");
    EXPECT_EQ(pendingRows(tr), 3);

    // Cancel rejects the dialog and takes the imported rows back out of TBL_INITEMS, leaving no
    // header either.
    button(dialog, "cancel").click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(itemRows(), 0) << "cancel leaves no imported row behind";
    EXPECT_EQ(headers(), 0);
}

} // namespace
