/*
 * Drives the report frame's two pages as a user would: it finds child widgets by object name, sets
 * dates, clicks buttons, then reads the charts, the grid model and its footer. Every test shares
 * one fixture, a test database with four bills of two operators from Friday to Sunday. SetUp
 * commits them through the same transaction that the frame's ModuleContext reads. Errors arrive as
 * messages collected by the ScriptedPrompter, so a search is followed by a check that none, or
 * exactly one, came.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTimeEdit>

#include "backoffice/reports/ui/ChartPrinting.h"
#include "backoffice/reports/ui/TDlgFilterReportCount.h"
#include "backoffice/reports/ui/TFrameReport.h"
#include "backoffice/reports/ui/TPageReportOborotTime.h"
#include "backoffice/reports/ui/TPageReportOborotUsers.h"
#include "backoffice/reports/ui/TurnoverChart.h"
#include "components/DataGrid.h"
#include "tests/backoffice/reports/ReportBills.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using namespace velmora::backoffice::reports;
using common::Date;
using velmora::test::storeBill;

namespace {

// 2026-03-06 is a Friday.
const Date Friday{2026, 3, 6}, Saturday{2026, 3, 7}, Sunday{2026, 3, 8};
const QDate QFriday(2026, 3, 6), QSaturday(2026, 3, 7), QSunday(2026, 3, 8);

// Members are built in declaration order: the database before the connection, the connection
// before tr, and tr and the prompter before the context that takes them.
class TFrameReportTest : public ::testing::Test {
protected:
    test::TestDatabase database;
    db::Database db = database.connect();
    db::Transaction tr{db};
    test::ScriptedPrompter prompter;
    OrvaneSettings settings;
    ModuleContext context{tr, prompter, settings, 1};

    // The tests rely on these sums: Friday 12.50 + 30 = 42.50, and Friday to Sunday adds 8.20 and
    // 4 for 54.70. Operator 1 has 12.50 + 8.20 = 20.70 over Friday and Saturday, and the Sunday
    // bill at 00:00 is the only one in hour 0.
    void SetUp() override {
        for (const test::ReportBill& b :
             std::initializer_list<test::ReportBill>{{Friday, {9, 5}, 1, "12.50"},
                                                     {Friday, {20, 10}, 2, "30"},
                                                     {Saturday, {13, 0}, 1, "8.20"},
                                                     {Sunday, {0, 0}, 2, "4"}})
            storeBill(tr, b);
        // Commits while keeping tr open, so the frame, which queries through the same transaction,
        // sees the bills.
        tr.commitRetaining();
    }

    // Casts the tab's widget to the expected page class; qobject_cast gives null when the tab
    // holds another class, and EXPECT_NE records that as a failure.
    template <class Page> Page& page(TFrameReport& frame, int tab) {
        auto* p = qobject_cast<Page*>(frame.widget(tab));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // Sets the period through the page's own date edits, the controls a user would change.
    static void period(QWidget& page, const QDate& from, const QDate& to) {
        page.findChild<QDateEdit*>("fromDate")->setDate(from);
        page.findChild<QDateEdit*>("toDate")->setDate(to);
    }
    static void click(QWidget& page, const char* button) { page.findChild<QPushButton*>(button)->click(); }
};

TEST_F(TFrameReportTest, TurnoverByDayAndHourOnChartsAndInTheTable) {
    TFrameReport frame(context);
    frame.resize(1000, 700);
    frame.show();
    // The frame holds exactly two pages, with the day turnover first and selected.
    ASSERT_EQ(frame.count(), 2);
    EXPECT_EQ(frame.tabText(0), "Оборот");
    EXPECT_EQ(frame.tabText(1), "Оборот по оператори");
    EXPECT_EQ(frame.currentIndex(), 0);
    auto& turnover = page<TPageReportOborotTime>(frame, 0);
    // Until a test sets it, the period starts at today's date.
    EXPECT_EQ(turnover.findChild<QDateEdit*>("fromDate")->date(), QDate::currentDate());
    EXPECT_EQ(turnover.tabs().tabText(0), "По дни");
    EXPECT_EQ(turnover.tabs().tabText(1), "По дни - таблица");
    EXPECT_EQ(turnover.tabs().tabText(2), "По часове");

    // One day: one bar, one row and the footer equal to it.
    period(turnover, QFriday, QFriday);
    click(turnover, "search");
    // The message is streamed only when the assertion fails, so front() is reached only when a
    // message is present.
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    TurnoverChart& days = turnover.dayChart();
    ASSERT_EQ(days.barCount(), 1);
    EXPECT_EQ(days.label(0), "06.03.2026");
    EXPECT_DOUBLE_EQ(days.value(0), 42.5);
    EXPECT_EQ(days.colour(0), TurnoverChart::red());
    turnover.tabs().setCurrentIndex(TPageReportOborotTime::DaysTable);
    QAbstractItemModel* rows = turnover.grid().view().model();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 0).data().toString(), "06.03.2026");
    // The table row and the footer both show the one day's 42.50 with two decimals.
    EXPECT_EQ(rows->index(0, 1).data().toString(), "42.50");
    EXPECT_EQ(turnover.grid().footerText(1), "42.50");

    // Friday to Sunday: the weekend blue; every hour on the hour chart.
    period(turnover, QFriday, QSunday);
    click(turnover, "search");
    ASSERT_EQ(days.barCount(), 3);
    EXPECT_EQ(days.colour(0), TurnoverChart::red());
    EXPECT_EQ(days.colour(1), TurnoverChart::blue());
    EXPECT_EQ(days.colour(2), TurnoverChart::blue());
    // 42.50 + 8.20 + 4 = 54.70 across the three days.
    EXPECT_EQ(turnover.grid().footerText(1), "54.70");
    TurnoverChart& hours = turnover.hourChart();
    ASSERT_EQ(hours.barCount(), 24);
    EXPECT_EQ(hours.label(9), "9");
    // Hour 0 holds only Sunday's midnight bill, and hour 20 only Friday's 20:10 bill; the weekend
    // colouring applies to days, so every hour bar stays red.
    EXPECT_DOUBLE_EQ(hours.value(0), 4);
    EXPECT_DOUBLE_EQ(hours.value(20), 30);
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(hours.colour(h), TurnoverChart::red());
    EXPECT_EQ(turnover.grid().printHeader(),
              (QStringList{"Брой продажби", "за периода от 06.03.2026 до 08.03.2026"}));

    // The chart prints as it is shown; the table exports; the hour tab has nothing to export.
    test::TempDir dir;
    // The hour tab is made current before saving its chart and before exportTable, which then
    // gives false; the PDF only has to start with its signature.
    turnover.tabs().setCurrentIndex(TPageReportOborotTime::HoursChart);
    ASSERT_TRUE(saveChartPdf(hours, QString::fromStdString(dir.file("hours.pdf"))));
    EXPECT_EQ(test::readFile(dir.file("hours.pdf")).substr(0, 5), "%PDF-");
    EXPECT_FALSE(turnover.exportTable());
    // The grid can still be exported directly whatever tab is current.
    turnover.grid().exportTo(QString::fromStdString(dir.file("days.csv")), components::ExportFormat::Csv);
    const std::string csv = test::readFile(dir.file("days.csv"));
    // Saturday's single 8.20 bill appears as a CSV row of date and sum.
    EXPECT_NE(csv.find("07.03.2026,8.20"), std::string::npos) << csv;

    // A reversed period: the procedures answer with nothing, and nothing of the earlier result stays.
    period(turnover, QSunday, QFriday);
    click(turnover, "search");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(days.barCount(), 0);
    EXPECT_EQ(turnover.grid().view().model()->rowCount(), 0);
    // An empty answer leaves a footer of 0.00, unlike the server error below, after which the
    // footer is blank.
    EXPECT_EQ(turnover.grid().footerText(1), "0.00");

    // An error of the server is told in its words, and no earlier figures stay under the new dates.
    period(turnover, QFriday, QSunday);
    click(turnover, "search");
    ASSERT_EQ(days.barCount(), 3);
    const QDate lastDay(9999, 12, 31); // the day after it is past the dates the server knows
    period(turnover, lastDay, lastDay);
    click(turnover, "search");
    // Exactly one message reports the server error, and all three views are emptied instead of
    // keeping the Friday to Sunday figures.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(days.barCount(), 0);
    EXPECT_EQ(hours.barCount(), 0);
    EXPECT_EQ(turnover.grid().view().model()->rowCount(), 0);
    EXPECT_EQ(turnover.grid().footerText(1), "");
}

TEST_F(TFrameReportTest, TheSalesCountFilterKeepsWhatItWasGivenAndHides) {
    TFrameReport frame(context);
    frame.show();
    auto& turnover = page<TPageReportOborotTime>(frame, 0);
    // Clicking filter shows the dialog; its own search button hides it again.
    click(turnover, "filter");
    TDlgFilterReportCount& filter = turnover.filterDialog();
    ASSERT_TRUE(filter.isVisible());
    EXPECT_EQ(filter.windowTitle(), "Филтър брой продажби");
    filter.findChild<QLineEdit*>("plu")->setText("12 ");
    filter.findChild<QCheckBox*>("withoutZero")->setChecked(true);
    filter.findChild<QPushButton*>("search")->click();
    EXPECT_FALSE(filter.isVisible());
    // The dialog keeps the PLU text as typed, trailing space included; SalesCountFilter::sqlFilter
    // is what turns it into a bound pattern.
    EXPECT_EQ(filter.filter().plu, "12 ");
    EXPECT_TRUE(filter.filter().withoutZero);
}

TEST_F(TFrameReportTest, OperatorsOverAPeriodWithTheSumInTheFooter) {
    TFrameReport frame(context);
    frame.resize(1000, 700);
    frame.show();
    // On the second tab, the time edits default to the whole day, 00:00:00 to 23:59:59.
    frame.setCurrentIndex(1);
    auto& operators = page<TPageReportOborotUsers>(frame, 1);
    const auto* to = operators.findChild<QTimeEdit*>("toTime");
    EXPECT_EQ(operators.findChild<QTimeEdit*>("fromTime")->time(), QTime(0, 0, 0));
    EXPECT_EQ(to->time(), QTime(23, 59, 59));

    period(operators, QFriday, QSaturday);
    click(operators, "search");
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    QAbstractItemModel* rows = operators.grid().view().model();
    ASSERT_EQ(rows->rowCount(), 2);
    // The test does not rely on row order, so first is the index of operator 1's row.
    const int first = rows->index(0, 0).data().toInt() == 1 ? 0 : 1;
    EXPECT_EQ(rows->headerData(2, Qt::Horizontal).toString(), "Брой");
    EXPECT_EQ(rows->index(first, 2).data().toString(), "2");
    // Operator 1 has two bills, 12.50 + 8.20 = 20.70, and the footer adds operator 2's 30 for
    // 50.70.
    EXPECT_EQ(rows->index(first, 3).data().toString(), "20.70");
    EXPECT_EQ(operators.grid().footerText(3), "50.70");
    EXPECT_EQ(operators.grid().printHeader(),
              (QStringList{"Оборот по касиери", "за периода от 06.03.2026 до 07.03.2026"}));

    // Equal days at midnight: only the bill of that instant.
    period(operators, QSunday, QSunday);
    // With both days Sunday and both times 00:00:00, the period is one instant, matching only
    // operator 2's 4.00 bill stored at that moment.
    operators.findChild<QTimeEdit*>("toTime")->setTime(QTime(0, 0, 0));
    click(operators, "search");
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 0).data().toString(), "2");
    EXPECT_EQ(operators.grid().footerText(3), "4.00");
}

} // namespace
