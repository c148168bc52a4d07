/*
 * These tests cover DataGrid, the table widget, over a QueryModel on a real test database and over
 * plain QStandardItemModels. The fixture fills 2000 contractors and commits while keeping its
 * transaction open, then shows the grid so the view starts fetching. The model reads rows in
 * chunks as the view scrolls. A sort or a sum sends a new query, while a title click re-reads from
 * the top. The tests also cover footer totals, record numbers and row colours, CSV and PDF export,
 * a read that fails halfway, and fitting columns to their content.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <tuple>

#include "components/DataGrid.h"
#include "components/QueryModel.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::components;
using velmora::test::TempDir;
using velmora::test::TestDatabase;

namespace {

// 2000 rows is more than one chunk, so fetching, sorting and summing all have rows left unread.
constexpr int Contractors = 2000;

// A contractors page over a fresh database: contractor i is named C0001 ... C2000, owes i / 4.
class DataGridTest : public ::testing::Test {
protected:
    // Members are built in declaration order, and each one needs the one before: the database from
    // file, the transaction from the database, and the model from the transaction.
    DataGridTest() : database(file.connect()), tr(database) {
        // The debit is i*250 thousandths, i.e. i / 4. Contractor 1 owes 0.250 and contractor 2000
        // owes 500.000. The name is "C" followed by i padded to four digits.
        db::Statement insert(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TOWN, FLD_DEBIT) "
                                 "values (0, ?, ?, ?, ?)");
        for (int i = 1; i <= Contractors; ++i)
            insert.execute(QString("C%1").arg(i, 4, 10, QChar('0')).toStdString(), std::to_string(i), "София",
                           common::Decimal::fromUnits(i * 250, 3));
        // commitRetaining commits the rows but keeps tr open, so the model's selects in the same
        // transaction see them.
        tr.commitRetaining();
        model.setQuery("select * from TBL_CONTR");
        grid.setModel(&model);
        grid.resize(600, 400);
        // The grid is shown so the view asks the model for rows and paints, as it would on screen.
        grid.show();
    }

    // This returns the model's display text for a cell, as the grid shows it.
    QString cell(int row, int column) const { return model.data(model.index(row, column)).toString(); }

    void clickTitle(int column) {
        // The click goes 5 pixels inside the section's left edge, at half the header height, so it
        // lands on the title and not on a border.
        QHeaderView* header = grid.view().horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

    TestDatabase file;
    db::Database database;
    db::Transaction tr;
    // Each column names its title and field. The third value of the debit column matches the two
    // decimals it shows.
    QueryModel model{tr,
                     {{"Дан. номер", "FLD_VATNUM"}, {"Контрагент", "FLD_NAME"}, {"Град", "FLD_TOWN"},
                      {"Дълг", "FLD_DEBIT", 2}}};
    DataGrid grid;
};

} // namespace

TEST_F(DataGridTest, RowsAreFetchedAsTheViewScrolls) {
    // Before any scrolling only the first chunk has been read.
    EXPECT_EQ(model.rowCount(), QueryModel::ChunkSize);
    grid.view().scrollToBottom();
    QApplication::processEvents();
    // One scroll to the bottom reads exactly one more chunk.
    EXPECT_EQ(model.rowCount(), 2 * QueryModel::ChunkSize);
    // The loop is bounded by the row count, so a model that never stops offering more cannot hang
    // the test.
    for (int i = 0; i < Contractors && model.canFetchMore(); ++i) {
        grid.view().scrollToBottom();
        QApplication::processEvents();
    }
    EXPECT_EQ(model.rowCount(), Contractors);
    EXPECT_FALSE(model.canFetchMore());
}

// A list that starts sorted names its column before its first select: that select comes sorted.
TEST_F(DataGridTest, AnOrderChosenBeforeTheFirstSelectSortsIt) {
    QueryModel fresh{tr, {{"Дан. номер", "FLD_VATNUM"}, {"Контрагент", "FLD_NAME"}}};
    // The order is set before setQuery, so the first select already sorts by the name column.
    fresh.sort(1, Qt::DescendingOrder);
    fresh.setQuery("select * from TBL_CONTR");
    EXPECT_EQ(fresh.data(fresh.index(0, 1)).toString(), "C2000");
}

TEST_F(DataGridTest, AClickOnAColumnTitleSortsByItAndAgainTheOtherWay) {
    grid.view().scrollToBottom(); // read more than the first chunk: a sort starts again from the top
    clickTitle(1);
    // The test does not fix which way a first click sorts, so the checks below accept either.
    const Qt::SortOrder first = grid.view().horizontalHeader()->sortIndicatorOrder();
    EXPECT_EQ(grid.view().horizontalHeader()->sortIndicatorSection(), 1);
    // After a sort the model holds one chunk again, read from the top.
    EXPECT_EQ(model.rowCount(), QueryModel::ChunkSize);
    EXPECT_EQ(cell(0, 1), first == Qt::AscendingOrder ? "C0001" : "C2000");
    EXPECT_EQ(cell(1, 1), first == Qt::AscendingOrder ? "C0002" : "C1999");
    clickTitle(1);
    EXPECT_NE(grid.view().horizontalHeader()->sortIndicatorOrder(), first);
    EXPECT_EQ(cell(0, 1), first == Qt::AscendingOrder ? "C2000" : "C0001");
    // Numbers sort as numbers, not as text, and show their decimals.
    clickTitle(3);
    const bool ascending = grid.view().horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
    // The debits sort as numbers: 0.25 and 500.00 are the ends of the range, which a text sort
    // would not give.
    EXPECT_EQ(cell(0, 3), ascending ? "0.25" : "500.00");
    EXPECT_EQ(cell(0, 0), ascending ? "1" : "2000"); // CHAR(10) without its padding
}

TEST_F(DataGridTest, FooterSumsEveryRowNotOnlyThoseFetched) {
    grid.setSumColumns({3});
    EXPECT_EQ(grid.footerText(3), "500250.000"); // 1/4 + 2/4 + ... + 2000/4
    EXPECT_EQ(grid.footerText(1), "");
    // The sum came from every row, yet the model has still read only one chunk.
    EXPECT_EQ(model.rowCount(), QueryModel::ChunkSize);

    QStandardItemModel plain(0, 2);
    plain.appendRow({new QStandardItem("a"), new QStandardItem("1.5")});
    plain.appendRow({new QStandardItem("b"), new QStandardItem("2.25")});
    // The empty cell adds nothing, so the sum is 1.5 + 2.25 = 3.75.
    plain.appendRow({new QStandardItem("c"), new QStandardItem("")});
    DataGrid other;
    other.setModel(&plain);
    other.setSumColumns({1});
    EXPECT_EQ(other.footerText(1), "3.75");
}

// Totals the caller read and formatted itself stay under their columns through a change of rows, until
// the grid is asked to sum again.
TEST(DataGridFooterTest, ShowsTheTotalsItIsGiven) {
    QStandardItemModel rows(0, 3);
    rows.appendRow({new QStandardItem("a"), new QStandardItem("1.005"), new QStandardItem("2")});
    DataGrid grid;
    grid.setModel(&rows);
    // Given texts are shown as they are, without being summed again.
    grid.setFooterTexts({"", "1.01", "2.000"});
    EXPECT_EQ(grid.footerText(1), "1.01");
    EXPECT_EQ(grid.footerText(2), "2.000");
    // Setting the model again and refreshing keep the given texts.
    grid.setModel(&rows);
    grid.refreshFooter();
    EXPECT_EQ(grid.footerText(1), "1.01");
    // A new request to sum replaces all given texts. Column 1 becomes empty and column 2 shows its
    // sum.
    grid.setSumColumns({2});
    EXPECT_EQ(grid.footerText(1), "");
    EXPECT_EQ(grid.footerText(2), "2");
    // An empty list clears the footer.
    grid.setFooterTexts({});
    EXPECT_EQ(grid.footerText(2), "");
}

TEST_F(DataGridTest, RecordNumbersAndAlternatingColours) {
    QTableView& view = grid.view();
    // The vertical header shows record numbers from 1, so row 9 is record 10.
    EXPECT_EQ(model.headerData(9, Qt::Vertical).toInt(), 10);
    EXPECT_TRUE(view.verticalHeader()->isVisible());
    const QImage image = view.viewport()->grab().toImage();
    auto background = [&](int row) {
        // The pixel sampled sits just inside the right edge of column 0, where cell text is
        // unlikely. Viewport coordinates are scaled to image pixels because the grab may be larger
        // than the widget on high-density screens.
        const int x = view.columnViewportPosition(0) + view.columnWidth(0) - 3;
        return QColor(image.pixel(x * image.width() / view.viewport()->width(),
                                  (view.rowViewportPosition(row) + view.rowHeight(row) / 2) * image.height() /
                                      view.viewport()->height()));
    };
    EXPECT_EQ(background(0), DataGrid::oddRecordColour()); // record 1
    EXPECT_EQ(background(1), DataGrid::evenRecordColour());
    EXPECT_EQ(background(2), DataGrid::oddRecordColour());
}

TEST_F(DataGridTest, TheContractorsPageExportsEveryRow) {
    TempDir dir;
    const QString csv = QString::fromStdString(dir.file("contragenti.csv"));
    grid.exportTo(csv, ExportFormat::Csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // The file ends with CRLF, so splitting on '\n' leaves '\r' on each line and one empty piece
    // at the end. That gives the titles plus 2000 rows plus 1.
    ASSERT_EQ(lines.size(), Contractors + 2); // titles, every row, and nothing after the last CRLF
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF" "Дан. номер,Контрагент,Град,Дълг\r");
    // The VAT number comes without its CHAR padding, and the debit shows two decimals.
    EXPECT_EQ(lines[1], "1,C0001,София,0.25\r");
    EXPECT_EQ(lines[Contractors], "2000,C2000,София,500.00\r");

    const QString pdf = QString::fromStdString(dir.file("contragenti.pdf"));
    grid.setTitle("Контрагенти");
    grid.saveAsPdf(pdf);
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    // Only the PDF signature at the start of the file is checked.
    EXPECT_TRUE(p.read(5) == "%PDF-");
}

TEST_F(DataGridTest, ARowThatCannotBeReadEndsTheReadingWithTheServersMessage) {
    QueryModel failing{tr, {{"Контрагент", "FLD_NAME"}, {"Дял", "SHARE"}}};
    // The contractor with key 1000 divides by zero when the server reaches it, in a later chunk.
    failing.setQuery("select FLD_NAME, 1 / (FLD_ID - 1000) as SHARE from TBL_CONTR");
    // The spy counts readFailed and keeps the message it carried.
    QSignalSpy failed(&failing, &QueryModel::readFailed);
    DataGrid other;
    other.setModel(&failing);
    other.show();
    // The loop is bounded so it ends even if the model keeps offering more after a failure.
    for (int i = 0; i < Contractors && failing.canFetchMore(); ++i) {
        other.view().scrollToBottom();
        QApplication::processEvents();
    }
    // The failure is reported once, with the server's text about the division by zero.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0][0].toString().contains("zero")) << failed[0][0].toString().toStdString();
    EXPECT_GE(failing.rowCount(), QueryModel::ChunkSize); // what was read stays
    // Reading stopped before the failing key 1000, and the rows already read are still there.
    EXPECT_LT(failing.rowCount(), 1000);
    EXPECT_EQ(failing.data(failing.index(0, 0)).toString(), "C0001");
}

// A list of goods as the stock page shows it: its key hidden, an untitled helper column of 0s.
TEST(DataGridColumnsTest, ExportsAndPrintsOnlyTheTitledColumnsShownAndSizesThemToTheirContent) {
    // Column 0 holds a key that gets hidden, and column 4 is a helper with no title. Neither may
    // be exported, printed or counted as shown.
    QStandardItemModel rows(0, 5);
    rows.setHorizontalHeaderLabels({"Id", "Код", "Наименование", "Пр. цена", ""});
    const QString longName = "Минерална вода Горна баня 0.5 л, газирана, стъклена бутилка";
    for (const auto& [id, plu, name, price] :
         {std::tuple{"17", "0001", longName, "1.20"}, std::tuple{"18", "0002", QString("Хляб"), "0.90"}}) {
        QList<QStandardItem*> row{new QStandardItem(id), new QStandardItem(plu), new QStandardItem(name),
                                  new QStandardItem(price), new QStandardItem("0")};
        // The price is right-aligned, as money columns are.
        row[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows.appendRow(row);
    }
    DataGrid grid;
    grid.setModel(&rows);
    grid.view().setColumnHidden(0, true);
    grid.resize(1600, 300);
    grid.show();
    // The wait lets the grid reach its real size before fitColumns measures it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.fitColumns();

    // shownColumns leaves out the hidden key and the untitled column.
    EXPECT_EQ(grid.shownColumns(), (std::vector<int>{1, 2, 3}));
    TempDir dir;
    const QString csv = QString::fromStdString(dir.file("stoki.csv"));
    grid.exportTo(csv, ExportFormat::Csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF" "Код,Наименование,Пр. цена\r");
    EXPECT_EQ(lines[2], "0002,Хляб,0.90\r");

    const QHeaderView* titles = grid.view().horizontalHeader();
    const QFontMetrics metrics = grid.view().fontMetrics();
    for (int column : {1, 2, 3}) {
        SCOPED_TRACE(column);
        // Each shown column is at least as wide as its size hint and its title text.
        EXPECT_GE(titles->sectionSize(column), titles->sectionSizeHint(column));
        EXPECT_GE(titles->sectionSize(column),
                  metrics.horizontalAdvance(rows.headerData(column, Qt::Horizontal).toString()));
    }
    // The name whole; the free width is the names', not the last column's.
    EXPECT_GE(titles->sectionSize(2), metrics.horizontalAdvance(longName));
    // The free width goes to the name column, so the price column stays narrower than the name
    // column.
    EXPECT_LT(titles->sectionSize(3), titles->sectionSize(2));
    // The price column gains less than the width of "0000.00" beyond its hint.
    EXPECT_LT(titles->sectionSize(3), titles->sectionSizeHint(3) + metrics.horizontalAdvance("0000.00"));
}
