/*
 * Runs MasterTable, the editor over one table that a MasterTableDef describes, against a test
 * database. typedRecord builds a record for any page by parsing, field by field, a value a user
 * could type. It has two variants so an update can be told from an insert. shown() is what load()
 * is expected to return: the same values with password fields empty. update() and remove() take
 * the record as it was loaded, and throw SaveConflict once the row changed or is gone. Further
 * tests cover refused deletions of rows in use, the parse and format rules, and the client-card
 * and stand pages.
 */
#include <gtest/gtest.h>

#include <QString>

#include "backoffice/base/core/MasterTable.h"
#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/base/core/UserRights.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::TestDatabase;

namespace {

// A value a user could type for each kind of field; `variant` tells an edit from the first value.
std::string typedFor(const MasterField& field, int variant) {
    switch (field.kind) {
    case MasterField::Kind::Text: {
        // Digit-only fields get digits, so the parse that checks them accepts the value.
        if (field.digitsOnly) return variant ? "4711" : "12";
        // Quotes and a comment must land in the column as typed, nothing else changed.
        const std::string text = variant ? "Ново'; delete from " : "Ст' or '1'='1";
        // The cut counts QString characters, not UTF-8 bytes. With maxLength 5 the first value
        // becomes "Ст' o": five characters but seven bytes.
        return field.maxLength ? QString::fromStdString(text).left(field.maxLength).toStdString() : text;
    }
    case MasterField::Kind::Decimal:
        return variant ? "12.34" : "150.5";
    case MasterField::Kind::Flag:
    case MasterField::Kind::Choice:
    case MasterField::Kind::Integer:
        // The test relies on 0 and 1 being acceptable for all three kinds, so one pair serves a
        // flag, a choice index and a plain integer.
        return variant ? "1" : "0";
    case MasterField::Kind::Password:
        return variant ? "нова' or '1'='1" : "Ст'; drop table TBL_USERS";
    case MasterField::Kind::Rights: {
        UserRights rights;
        // The variant picks both the right and its value: 5 on System or 31 on Stock. The field
        // takes the encoded string.
        rights.setValue(variant ? UserRights::Stock : UserRights::System, variant ? 31 : 5);
        return rights.encode();
    }
    case MasterField::Kind::Counter:
        return variant ? "DOST_COUNTER_GEN" : "";
    case MasterField::Kind::Date:
        return variant ? "01.02.2027" : "15.03.2026";
    case MasterField::Kind::Entry:
        // The choice it follows is typed with the same variant as its index.
        return field.entriesByChoice.at(variant).at(1);
    }
    // Reached only for a kind value outside the enumerators handled above.
    return {};
}

// Values go through MasterTable::parse, so the record holds what the editor would hand over, not
// raw strings.
MasterRecord typedRecord(const MasterTableDef& def, int variant) {
    MasterRecord record;
    for (const MasterField& field : def.fields)
        record[field.name] = MasterTable::parse(field, typedFor(field, variant));
    return record;
}

// What the editor shows of a saved row: the values typed, the password box empty.
MasterRecord shown(const MasterTableDef& def, int variant) {
    MasterRecord record = typedRecord(def, variant);
    for (const MasterField& field : def.fields)
        if (field.kind == MasterField::Kind::Password) record[field.name] = "";
    return record;
}

// The table name is joined into the text because SQL cannot bind an identifier as a parameter.
// Only names from the page definitions are passed here.
int rowCount(db::Transaction& tr, const std::string& table) {
    return db::query1(tr, "select count(*) as N from " + table).get<std::int32_t>("N");
}

class MasterTableTest : public ::testing::Test {
protected:
    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
};

// Collects every tab of both tab lists that has a page; tabs with a null page are left out.
std::vector<const MasterTableDef*> builtPages() {
    std::vector<const MasterTableDef*> pages;
    for (const auto* tabs : {&nomenclatureTabs(), &systemTabs()})
        for (const NomenclatureTab& tab : *tabs)
            if (tab.page) pages.push_back(tab.page);
    return pages;
}

} // namespace

TEST_F(MasterTableTest, EveryPageAddsEditsAndDeletesItsRowAndNoOther) {
    for (const MasterTableDef* def : builtPages()) {
        SCOPED_TRACE(def->table);
        MasterTable table(tr, *def);
        // A second row with the same values sits beside the one under test. Each later step checks
        // that it is untouched, and the count taken after it is the one that removal must restore.
        const int neighbour = table.insert(typedRecord(*def, 0));
        const int before = rowCount(tr, def->table);

        // Inserting the same values again must give a new, non-zero id.
        const int id = table.insert(typedRecord(*def, 0));
        EXPECT_NE(id, 0);
        EXPECT_NE(id, neighbour);
        EXPECT_EQ(table.load(id), shown(*def, 0));
        // insertedWith lists columns the page sets to fixed values on insert. They are compared as
        // 64-bit integers.
        for (const auto& [column, value] : def->insertedWith)
            EXPECT_EQ(db::query1(tr, "select " + column + " from " + def->table + " where FLD_ID = ?", id)[0]
                          .asInt64(),
                      value.asInt64());

        // update gets the record as it was loaded just before, alongside the new values.
        table.update(id, table.load(id), typedRecord(*def, 1));
        EXPECT_EQ(table.load(id), shown(*def, 1));
        EXPECT_EQ(table.load(neighbour), shown(*def, 0));

        // The list shows the row with its key last.
        db::Statement list(tr, table.listSelect() + " where FLD_ID = ?");
        list.open(id);
        ASSERT_TRUE(list.fetch());
        EXPECT_EQ(list.row()[list.row().size() - 1].asInt32(), id);
        list.close();

        table.remove(id, table.load(id));
        EXPECT_EQ(rowCount(tr, def->table), before);
        // Loading a removed row throws SaveConflict rather than returning an empty record.
        EXPECT_THROW(table.load(id), SaveConflict);
        EXPECT_EQ(table.load(neighbour), shown(*def, 0));
    }
}

TEST_F(MasterTableTest, ARowThatStockItemsMenuLinesOrPaymentsReferToIsNotDeleted) {
    const struct {
        const MasterTableDef& def;
        const char* referrer; // an insert with the row's id as its one parameter
    } cases[] = {
        {unitsPage(), "insert into TBL_STOKI (FLD_ID, FLD_NAME, FLD_MEASURE) values (1, 'Брашно', ?)"},
        {trademarksPage(), "insert into TBL_STOKI (FLD_ID, FLD_NAME, FLD_TRMARK) values (2, 'Брашно', ?)"},
        {descriptionsPage(),
         "insert into TBL_STOKI (FLD_ID, FLD_NAME, FLD_DESCRIPT) values (3, 'Брашно', ?)"},
        {standsPage(),
         "insert into TBL_MENU_ITEMS (FLD_ID, FLD_MENU_ID, FLD_PLU, FLD_STAND) values (1, 1, '12', ?)"},
        {contractorsPage(),
         "insert into TBL_PAY (FLD_ID, FLD_TYPE, FLD_STATUS, FLD_CONTR) values (1, 0, 1, ?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def.table);
        MasterTable table(tr, c.def);
        const int id = table.insert(typedRecord(c.def, 0));
        db::exec(tr, c.referrer, id);
        // Commits the referring row before the delete is tried.
        tr.commitRetaining();
        try {
            table.remove(id, table.load(id));
            ADD_FAILURE() << "deleted a row in use";
        } catch (const SaveRefused& e) {
            EXPECT_NE(std::string(e.what()).find("не може да бъде изтрит"), std::string::npos) << e.what();
        }
        // The refused delete leaves the row as it was saved.
        EXPECT_EQ(table.load(id), shown(c.def, 0));
    }
}

TEST_F(MasterTableTest, OfTwoSessionsEditingOneRowTheSecondSaveIsRefusedAndTheFirstKept) {
    // A second connection to the same file stands for another user's session, with its own
    // transaction.
    db::Database otherDatabase = file.connect();
    db::Transaction otherTr{otherDatabase};
    for (const MasterTableDef* def : {&standsPage(), &discountsPage(), &unitsPage(), &clientCardsPage()}) {
        SCOPED_TRACE(def->table);
        MasterTable first(tr, *def);
        MasterTable second(otherTr, *def);
        const int id = first.insert(typedRecord(*def, 0));
        // Both sessions load the same version of the row before either one saves.
        const MasterRecord seenByFirst = first.load(id);
        const MasterRecord seenBySecond = second.load(id);

        first.update(id, seenByFirst, typedRecord(*def, 1));
        // The second session still holds the version from before the first save. Both its update
        // and its delete are refused, and the first session's values stay.
        EXPECT_THROW(second.update(id, seenBySecond, typedRecord(*def, 0)), SaveConflict);
        EXPECT_THROW(second.remove(id, seenBySecond), SaveConflict);
        EXPECT_EQ(second.load(id), shown(*def, 1));

        // Loaded again, the second session's save goes through.
        second.update(id, second.load(id), typedRecord(*def, 0));
        EXPECT_EQ(first.load(id), shown(*def, 0));
        // A row the other session deleted is gone for the editor too.
        second.remove(id, second.load(id));
        // seenByFirst is three saves old and the row has been deleted, so this update is refused.
        EXPECT_THROW(first.update(id, seenByFirst, typedRecord(*def, 1)), SaveConflict);
    }
}

TEST(MasterFieldTest, TypedTextIsReadOrRefusedWithTheReason) {
    // A five-character text field that upper-cases what is typed.
    const MasterField name{.name = "FLD_NAME", .caption = "Щанд", .maxLength = 5, .upperCase = true};
    const MasterField sum{.name = "FLD_SUMA", .caption = "Сума", .kind = MasterField::Kind::Decimal};
    const MasterField flag{.name = "FLD_COUNT", .caption = "Цяло", .kind = MasterField::Kind::Flag};
    EXPECT_EQ(MasterTable::parse(name, "бар").asString(), "БАР");
    EXPECT_EQ(MasterTable::parse(name, "кухня").asString(), "КУХНЯ"); // five Cyrillic letters fit
    // Six characters are refused. The limit counts characters, since the five Cyrillic letters
    // above take ten bytes.
    EXPECT_THROW(MasterTable::parse(name, "кухня2"), SaveRefused);
    // Surrounding blanks are trimmed. toString(2) shows two decimals, so 12.5 reads back as
    // "12.50", and an empty entry reads as zero.
    EXPECT_EQ(MasterTable::parse(sum, " 12.5 ").asDecimal().toString(2), "12.50");
    EXPECT_EQ(MasterTable::parse(sum, "").asDecimal().toString(2), "0.00");
    EXPECT_THROW(MasterTable::parse(sum, "12,5a"), SaveRefused);
    // A number keeps to its column: its decimals and its range.
    const MasterField percent{.name = "FLD_DSC",
                              .caption = "Отстъпка",
                              .kind = MasterField::Kind::Decimal,
                              .lowest = "0",
                              .highest = "100"};
    // Each value breaks one rule and must be refused with exactly this message: too many decimals,
    // below lowest, or above highest.
    for (const auto& [typed, reason] :
         {std::pair{"12.345", "„Отстъпка“: най-много 2 знака след десетичната точка."},
          std::pair{"-1", "„Отстъпка“: не може да бъде отрицателно."},
          std::pair{"100.01", "„Отстъпка“: най-много 100."}}) {
        SCOPED_TRACE(typed);
        try {
            MasterTable::parse(percent, typed);
            ADD_FAILURE() << "taken";
        } catch (const SaveRefused& e) {
            EXPECT_STREQ(e.what(), reason);
        }
    }
    EXPECT_THROW(MasterTable::parse(flag, "x"), SaveRefused);
    // format writes a decimal with two places, so 3 shows as "3.00".
    EXPECT_EQ(MasterTable::format(sum, MasterTable::parse(sum, "3")), "3.00");
}

TEST_F(MasterTableTest, ANewClientCardStartsTodayWithAGivenDiscountAndItsTotalsAreShownNeverWritten) {
    MasterTable cards(tr, clientCardsPage());
    // blank() is the record a new card starts from, with its defaults filled in before anything is
    // typed.
    const MasterRecord blank = cards.blank();
    EXPECT_EQ(blank.at("FLD_START_DATA").asDate(), common::Date::today());
    EXPECT_EQ(blank.at("FLD_END_DATA").asDate(), common::Date::today());
    EXPECT_EQ(blank.at("FLD_TYPE_DSC").asInt32(), 1); // "Зададена"
    EXPECT_EQ(blank.at("FLD_CARD_NUM").asString(), "");

    MasterRecord typed = blank;
    typed["FLD_CARD_NUM"] = "2200000000039";
    typed["FLD_NAME"] = "Иван Иванов";
    typed["FLD_DSC"] = common::Decimal::fromString("7.5");
    const int id = cards.insert(typed);
    // loadStatus reads the card's totals, which load() does not return. A new card has no last
    // purchase, zero totals and points "0".
    const MasterRecord status = cards.loadStatus(id);
    EXPECT_TRUE(status.at("FLD_LAST_BUY").isNull());
    EXPECT_EQ(status.at("FLD_TOTAL").asDecimal().toString(3), "0.000");
    EXPECT_EQ(status.at("FLD_TOTAL_DSC").asDecimal().toString(3), "0.000");
    EXPECT_EQ(status.at("FLD_POINTS").asString(), "0");

    // The register books a sale on the card while the editor is open; saving the editor keeps it.
    const MasterRecord loaded = cards.load(id);
    // A separate connection stands for the register. Its change is committed before the editor
    // saves.
    db::Database registerDatabase = file.connect();
    db::Transaction registerTr{registerDatabase};
    db::exec(registerTr,
             "update TBL_CLCARD set FLD_TOTAL = 12.5, FLD_POINTS = '3', FLD_LAST_BUY = '2026-12-01' "
             "where FLD_ID = ?",
             id);
    registerTr.commit();
    MasterRecord edited = loaded;
    edited["FLD_PHONE"] = "0888 123 456";
    // The test expects no SaveConflict here. Only the totals changed after loaded was read, and
    // the checks below find them kept after the save.
    cards.update(id, loaded, edited);
    EXPECT_EQ(cards.load(id), edited);
    const MasterRecord after = cards.loadStatus(id);
    EXPECT_EQ(after.at("FLD_TOTAL").asDecimal().toString(3), "12.500");
    EXPECT_EQ(after.at("FLD_POINTS").asString(), "3");
    EXPECT_EQ(after.at("FLD_LAST_BUY").asDate(), (common::Date{2026, 12, 1}));

    // The card's limits as the editor reads them.
    const auto field = [](const std::string& name) {
        for (const MasterField& f : clientCardsPage().fields)
            if (f.name == name) return f;
        throw std::logic_error(name);
    };
    // A 14-digit card number and an 11-digit tax number are refused.
    EXPECT_THROW(MasterTable::parse(field("FLD_CARD_NUM"), "22000000000391"), SaveRefused);
    EXPECT_THROW(MasterTable::parse(field("FLD_VATNUM"), "80010112345"), SaveRefused);
    // 31 February is refused as no such date. 28 February is read, and an empty end date gives
    // null.
    EXPECT_THROW(MasterTable::parse(field("FLD_END_DATA"), "31.02.2027"), SaveRefused);
    EXPECT_EQ(MasterTable::parse(field("FLD_END_DATA"), "28.02.2027").asDate(), (common::Date{2027, 2, 28}));
    EXPECT_TRUE(MasterTable::parse(field("FLD_END_DATA"), "").isNull());
    EXPECT_EQ(MasterTable::format(field("FLD_START_DATA"), common::Date{2026, 3, 5}), "05.03.2026");
}

TEST_F(MasterTableTest, AStandsPortListFollowsThePortTypeAndShowsTheStoredPortOnlyWhenItIsListed) {
    const MasterField& port = standsPage().fields.at(2);
    ASSERT_EQ(port.name, "FLD_PORT");
    const std::vector<std::string> printers{"LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6"};
    const std::vector<std::string> serial{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};
    // shown is the index of the stored port in the list for its type, or 0 when it is not there.
    // LPT3 is index 2 among the printers. LPT2 under type 1 is not among the serial ports, so it
    // gives 0.
    const struct {
        int type;
        const char* stored;
        const std::vector<std::string>& list;
        int shown;
    } cases[] = {
        {0, "LPT3", printers, 2}, {1, "COM6", serial, 5},         {1, "LPT2", serial, 0},
        {0, "COM2", printers, 0}, {1, "/dev/ttyUSB0", serial, 0}, {0, "", printers, 0},
        {7, "COM2", printers, 0}, // a type the list does not know reads as "Принтер"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.stored);
        const MasterRecord stored{{"FLD_PORT_TYPE", c.type}, {"FLD_PORT", c.stored}};
        EXPECT_EQ(MasterTable::entries(port, stored), c.list);
        EXPECT_EQ(MasterTable::entryShown(port, stored), c.shown);
    }
    // A new stand starts as a printer on the first port.
    const MasterRecord blank = MasterTable(tr, standsPage()).blank();
    EXPECT_EQ(blank.at("FLD_PORT_TYPE").asInt32(), 0);
    EXPECT_EQ(blank.at("FLD_PORT").asString(), "LPT1");
}
