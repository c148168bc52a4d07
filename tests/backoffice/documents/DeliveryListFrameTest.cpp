/*
 * Drives the Qt delivery list frame, a DocumentListFrame built from deliveryListFamily, over four
 * deliveries posted in SetUp. The family's edit callback is replaced with a lambda that records
 * each request, either a (number, kind) pair or none for a new document, and returns editorSaves.
 * The tests cover grid rows, texts and footers, the lines toggle, the filter dialogs, the F3, F4,
 * F6 and F7 keys, and CSV export. A test passes only if the ScriptedPrompter shows no message at
 * all.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "backoffice/base/core/OrvaneSettings.h"
#include "backoffice/documents/ui/TFrameInRazp.h"
#include "components/DataGrid.h"
#include "tests/backoffice/documents/DeliveryFixture.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"

using namespace velmora;
using namespace velmora::test;
using namespace velmora::backoffice;
using namespace velmora::backoffice::documents;

namespace {

// Copies the year, month and day fields straight into a QDate.
QDate qdate(const Date& d) {
    return QDate(d.year, d.month, d.day);
}

class DeliveryListFrameTest : public DeliveryFixture {
protected:
    // Posts four deliveries. The first is vendor 1's on Day1 for 18.50. The second is vendor 2's,
    // deferred, on Day2: 3 × 2.00 = 6.00. The third is 4 × 1.00 on Day2, posted and then annulled.
    // The fourth, in April, falls outside the period.
    void SetUp() override {
        DeliveryFixture::SetUp();
        first = postBooksDelivery().header().count; // vendor 1, Day1, cash: paid, 18.50
        second = post(2, Day2, PayType::Deferred, 12, "3", "2.00");
        Document annulled = store.openNew(Delivery, Day2);
        annulled.header().contractor = 2;
        annulled.setLine(annulled.addLine({11, "100011", "Стока 11", 1, dec("1"), dec("0"), dec("0")}),
                         dec("1"), dec("4"), dec("1.00"));
        store.save(annulled);
        store.annul(annulled);
        third = annulled.header().count;
        post(1, Date{2026, 4, 1}, PayType::Cash, 10, "1", "9"); // after the period
        tr.commitRetaining();
    }

    // Posts one line with an empty code and name, using the price both as the line's vendor price
    // and as its set price, and returns the assigned number.
    std::int64_t post(int vendor, const Date& date, PayType pay, int stock, const char* quan,
                      const char* price) {
        Document doc = store.openNew(Delivery, date);
        doc.header().contractor = vendor;
        doc.setPayType(pay);
        doc.setLine(doc.addLine({stock, "", "", 1, dec(price), dec("0"), dec("0")}), dec("1"), dec(quan),
                    dec(price));
        store.save(doc);
        return doc.header().count;
    }

    // The module 2 frame over the two days, with an editor that records what it was asked to open.
    std::unique_ptr<DocumentListFrame> frame() {
        DocumentListFamily family = deliveryListFamily(context, false);
        // F4 passes no value and F3 or a double click passes the row's (number, kind); returning
        // true makes the frame search again.
        family.edit = [this](QWidget*, std::optional<std::pair<std::int64_t, int>> existing) {
            opened.push_back(existing);
            return editorSaves;
        };
        auto f = std::make_unique<DocumentListFrame>(context, std::move(family));
        // Sets the period to Day1 through Day2 and searches, so the grid is already filled when it
        // is returned.
        f->fromDate().setDate(qdate(Day1));
        f->toDate().setDate(qdate(Day2));
        f->search();
        return f;
    }

    static QString cell(DocumentListFrame& f, int row, int column) {
        return f.grid().model()->index(row, column).data().toString();
    }
    static QStringList column(DocumentListFrame& f, int c) {
        QStringList texts;
        for (int r = 0; r < f.grid().model()->rowCount(); ++r)
            texts << cell(f, r, c);
        return texts;
    }

    void filterBy(DocumentListFrame& f, bool lines, const char* field, const QString& text) {
        DocumentFilterDialog& dialog = f.filterDialog(lines);
        // Clearing first keeps a field set by an earlier case from narrowing the next one.
        dialog.clear();
        dialog.findChild<QLineEdit*>(field)->setText(text);
        QTest::mouseClick(dialog.findChild<QPushButton*>("find"), Qt::LeftButton);
    }

    ScriptedPrompter prompter;
    OrvaneSettings settings;
    ModuleContext context{tr, prompter, settings, 1};
    std::vector<std::optional<std::pair<std::int64_t, int>>> opened;
    bool editorSaves = false;
    std::int64_t first = 0, second = 0, third = 0;
};

TEST_F(DeliveryListFrameTest, TheDocumentsOfThePeriodWithTheirTextsAndSumsAndTheLinesOnTheToggle) {
    auto f = frame();
    auto& grid = f->grid();
    // The April delivery is outside the period, so three rows remain, the annulled one included.
    ASSERT_EQ(grid.model()->rowCount(), 3);
    // Ordered by date: the first delivery, then the two of the second day.
    EXPECT_EQ(column(*f, 0), QStringList({"Н", "Н", "А"}));
    EXPECT_EQ(cell(*f, 0, 1), "Д");
    EXPECT_EQ(cell(*f, 0, 2), QString::fromStdString(numberText(first)));
    // Numbers are zero-padded to ten characters, as numberText(123) gives "0000000123".
    EXPECT_EQ(cell(*f, 0, 2).size(), 10);
    EXPECT_EQ(cell(*f, 0, 5), "Доставчик 1");
    EXPECT_EQ(column(*f, 9), QStringList({"П", "-", "П"})); // cash is paid, annulled or not
    // 18.50 + 6.00 + 4.00, the annulled one included as the list shows it.
    EXPECT_EQ(grid.footerText(6), "28.50");
    EXPECT_EQ(grid.footerText(8), "28.50");
    EXPECT_EQ(grid.footerText(7), "0.00");
    EXPECT_TRUE(grid.view().isColumnHidden(11)); // the keys the page reads
    // The second print line carries the period, with both dates written as dd.MM.yyyy.
    EXPECT_EQ(grid.printHeader(),
              QStringList({"Опис на доставки по доставчици", "за периода от 02.03.2026 до 03.03.2026"}));

    QTest::mouseClick(f->findChild<QPushButton*>("lines"), Qt::LeftButton);
    ASSERT_TRUE(f->showsLines());
    // The lines view shows two lines from the first delivery and one each from the other two;
    // column 6 now sums quantities, while column 8 still sums money.
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(column(*f, 5).count("Стока 11"), 2);
    EXPECT_EQ(grid.footerText(6), "14.00"); // quantities 5 + 2 + 3 + 4
    EXPECT_EQ(grid.footerText(8), "28.50");
    EXPECT_EQ(grid.title(), "Опис на доставки по стоки");
    EXPECT_TRUE(prompter.messages.empty());
}

// Each case switches to the view it filters, because the document view and the lines view each
// have their own dialog.
TEST_F(DeliveryListFrameTest, FiltersNarrowOrEmptyTheVisibleListWithoutAnErrorAndF6ClearsIt) {
    auto f = frame();
    std::string tooLong(400, 'x');
    const struct {
        bool lines;
        const char* field;
        QString text;
        int rows;
    } cases[] = {
        {false, "vendorName", "Доставчик 2", 2},
        {false, "vendorName", "%", 0}, // a percent sign typed is a percent sign
        {false, "vendorName", "Доставчик%", 0},
        {false, "vendorName", QString::fromStdString(tooLong), 0},
        {false, "count", QString::number(second), 1},
        {false, "count", "0", 3}, // numbers count only above 0
        {true, "stockName", "Стока 11", 2},
        {true, "plu", QString::fromStdString(tooLong), 0},
    };
    for (const auto& c : cases) {
        f->showLines(c.lines);
        filterBy(*f, c.lines, c.field, c.text);
        EXPECT_FALSE(f->filterDialog(c.lines).isVisible());
        EXPECT_EQ(f->grid().model()->rowCount(), c.rows) << c.field << " " << c.text.left(20).toStdString();
    }
    EXPECT_TRUE(prompter.messages.empty());

    f->showLines(false);
    auto* status = f->filterDialog(false).findChild<QComboBox*>("status");
    // Status index 2 leaves only the annulled delivery.
    status->setCurrentIndex(2); // "Анулирани"
    f->filterDialog(false).find();
    EXPECT_EQ(f->grid().model()->rowCount(), 1);

    // F6: today's documents only, "Вид" back to its first entry, the filter forgotten.
    post(1, Date::today(), PayType::Cash, 10, "1", "1");
    f->kindOfDate().setCurrentIndex(1);
    f->show();
    QApplication::setActiveWindow(f.get());
    // F6 resets the period to today, resets the kind-of-date box to index 0 and clears the status
    // filter (stored as -1).
    QTest::keyClick(&f->grid().view(), Qt::Key_F6);
    EXPECT_EQ(f->fromDate().date(), QDate::currentDate());
    EXPECT_EQ(f->toDate().date(), QDate::currentDate());
    EXPECT_EQ(f->kindOfDate().currentIndex(), 0);
    EXPECT_EQ(f->filterDialog(false).filter().status, -1);
    EXPECT_EQ(status->currentIndex(), 0);
    EXPECT_EQ(f->grid().model()->rowCount(), 1);
    EXPECT_EQ(cell(*f, 0, 0), "Н");
}

TEST_F(DeliveryListFrameTest, F3AndDoubleClickOpenTheRowsDeliveryF4ANewOneAndASaveSearchesAgain) {
    auto f = frame();
    f->show();
    QApplication::setActiveWindow(f.get());
    // Row 1 is the second delivery, since rows are ordered by date and it comes before the
    // annulled one of the same day.
    f->grid().view().setCurrentIndex(f->grid().model()->index(1, 0));
    QTest::keyClick(&f->grid().view(), Qt::Key_F3);
    QTest::keyClick(&f->grid().view(), Qt::Key_F4);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::pair(second, int(Delivery)));
    EXPECT_FALSE(opened[1].has_value());

    // The editor saved a delivery meanwhile: the list reads again.
    editorSaves = true;
    post(2, Day1, PayType::Cash, 10, "1", "1");
    f->openCurrent();
    EXPECT_EQ(f->grid().model()->rowCount(), 4);

    // F7 does nothing; an empty list opens nothing.
    QTest::keyClick(&f->grid().view(), Qt::Key_F7);
    // A period five days before Day1 holds no deliveries, so openCurrent calls no editor; the
    // three requests are those from F3, F4 and the earlier openCurrent.
    f->toDate().setDate(qdate(Day1).addDays(-5));
    f->fromDate().setDate(qdate(Day1).addDays(-5));
    f->search();
    f->openCurrent();
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(DeliveryListFrameTest, TheExportWritesTheShownColumnsOnly) {
    auto f = frame();
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("dost.csv"));
    f->grid().exportTo(path, components::ExportFormat::Csv);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Strips the byte order mark and splits on CRLF, leaving a header and three data rows.
    const QStringList lines =
        QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // Eleven headings and ten commas per row: hidden column 11 is not exported.
    EXPECT_EQ(lines[0], "С,Тип,Номер,Документ,Дата,Доставчик,Сума,ДДС,Общо,Пл.,ТП");
    EXPECT_EQ(lines[1].count(','), 10);
}

} // namespace
