#include <gtest/gtest.h>

#include <QString>

#include "backoffice/masterdata/core/MasterTable.h"
#include "backoffice/masterdata/core/NomenclaturePages.h"
#include "backoffice/shell/core/UserRights.h"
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
        if (field.digitsOnly)
            return variant ? "4711" : "12";
        // Quotes and a comment must land in the column as typed, nothing else changed.
        const std::string text = variant ? "Ново'; delete from " : "Ст' or '1'='1";
        return field.maxLength ? QString::fromStdString(text).left(field.maxLength).toStdString() : text;
    }
    case MasterField::Kind::Decimal:
        return variant ? "12.34" : "150.5";
    case MasterField::Kind::Flag:
    case MasterField::Kind::Choice:
    case MasterField::Kind::Integer:
        return variant ? "1" : "0";
    case MasterField::Kind::Password:
        return variant ? "нова' or '1'='1" : "Ст'; drop table TBL_USERS";
    case MasterField::Kind::Rights: {
        UserRights rights;
        rights.setValue(variant ? UserRights::Stock : UserRights::System, variant ? 31 : 5);
        return rights.encode();
    }
    case MasterField::Kind::Counter:
        return variant ? "DOST_COUNTER_GEN" : "";
    }
    return {};
}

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
        if (field.kind == MasterField::Kind::Password)
            record[field.name] = "";
    return record;
}

int rowCount(db::Transaction& tr, const std::string& table) {
    return db::query1(tr, "select count(*) as N from " + table).get<std::int32_t>("N");
}

class MasterTableTest : public ::testing::Test {
protected:
    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
};

std::vector<const MasterTableDef*> builtPages() {
    std::vector<const MasterTableDef*> pages;
    for (const auto* tabs : {&nomenclatureTabs(), &systemTabs()})
        for (const NomenclatureTab& tab : *tabs)
            if (tab.page)
                pages.push_back(tab.page);
    return pages;
}

} // namespace

TEST_F(MasterTableTest, EveryPageAddsEditsAndDeletesItsRowAndNoOther) {
    for (const MasterTableDef* def : builtPages()) {
        SCOPED_TRACE(def->table);
        MasterTable table(tr, *def);
        const int neighbour = table.insert(typedRecord(*def, 0));
        const int before = rowCount(tr, def->table);

        const int id = table.insert(typedRecord(*def, 0));
        EXPECT_NE(id, 0);
        EXPECT_NE(id, neighbour);
        EXPECT_EQ(table.load(id), shown(*def, 0));
        for (const auto& [column, value] : def->insertedWith)
            EXPECT_EQ(db::query1(tr, "select " + column + " from " + def->table + " where FLD_ID = ?", id)[0].asInt64(),
                      value.asInt64());

        table.update(id, table.load(id), typedRecord(*def, 1));
        EXPECT_EQ(table.load(id), shown(*def, 1));
        EXPECT_EQ(table.load(neighbour), shown(*def, 0));

        // The list shows the row with its key last.
        db::Statement list(tr, table.listSelect() + (def->scope.empty() ? " where" : " and") + " FLD_ID = ?");
        std::vector<db::Value> params = table.listParams();
        params.push_back(id);
        list.openWith(params);
        ASSERT_TRUE(list.fetch());
        EXPECT_EQ(list.row()[list.row().size() - 1].asInt32(), id);
        list.close();

        table.remove(id, table.load(id));
        EXPECT_EQ(rowCount(tr, def->table), before);
        EXPECT_THROW(table.load(id), MasterConflict);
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
        {descriptionsPage(), "insert into TBL_STOKI (FLD_ID, FLD_NAME, FLD_DESCRIPT) values (3, 'Брашно', ?)"},
        {standsPage(), "insert into TBL_MENU_ITEMS (FLD_ID, FLD_MENU_ID, FLD_PLU, FLD_STAND) values (1, 1, '12', ?)"},
        {contractorsPage(), "insert into TBL_PAY (FLD_ID, FLD_TYPE, FLD_STATUS, FLD_CONTR) values (1, 0, 1, ?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def.table);
        MasterTable table(tr, c.def);
        const int id = table.insert(typedRecord(c.def, 0));
        db::exec(tr, c.referrer, id);
        tr.commitRetaining();
        try {
            table.remove(id, table.load(id));
            ADD_FAILURE() << "deleted a row in use";
        } catch (const MasterRefused& e) {
            EXPECT_NE(std::string(e.what()).find("не може да бъде изтрит"), std::string::npos) << e.what();
        }
        EXPECT_EQ(table.load(id), shown(c.def, 0));
    }
}

TEST_F(MasterTableTest, OfTwoSessionsEditingOneRowTheSecondSaveIsRefusedAndTheFirstKept) {
    db::Database otherDatabase = file.connect();
    db::Transaction otherTr{otherDatabase};
    for (const MasterTableDef* def : {&standsPage(), &discountsPage(), &unitsPage()}) {
        SCOPED_TRACE(def->table);
        MasterTable first(tr, *def);
        MasterTable second(otherTr, *def);
        const int id = first.insert(typedRecord(*def, 0));
        const MasterRecord seenByFirst = first.load(id);
        const MasterRecord seenBySecond = second.load(id);

        first.update(id, seenByFirst, typedRecord(*def, 1));
        EXPECT_THROW(second.update(id, seenBySecond, typedRecord(*def, 0)), MasterConflict);
        EXPECT_THROW(second.remove(id, seenBySecond), MasterConflict);
        EXPECT_EQ(second.load(id), shown(*def, 1));

        // Loaded again, the second session's save goes through.
        second.update(id, second.load(id), typedRecord(*def, 0));
        EXPECT_EQ(first.load(id), shown(*def, 0));
        // A row the other session deleted is gone for the editor too.
        second.remove(id, second.load(id));
        EXPECT_THROW(first.update(id, seenByFirst, typedRecord(*def, 1)), MasterConflict);
    }
}

TEST(MasterFieldTest, TypedTextIsReadOrRefusedWithTheReason) {
    const MasterField name{.name = "FLD_NAME", .caption = "Щанд", .maxLength = 5, .upperCase = true};
    const MasterField sum{.name = "FLD_SUMA", .caption = "Сума", .kind = MasterField::Kind::Decimal};
    const MasterField flag{.name = "FLD_COUNT", .caption = "Цяло", .kind = MasterField::Kind::Flag};
    EXPECT_EQ(MasterTable::parse(name, "бар").asString(), "БАР");
    EXPECT_EQ(MasterTable::parse(name, "кухня").asString(), "КУХНЯ"); // five Cyrillic letters fit
    EXPECT_THROW(MasterTable::parse(name, "кухня2"), MasterRefused);
    EXPECT_EQ(MasterTable::parse(sum, " 12.5 ").asDecimal().toString(2), "12.50");
    EXPECT_EQ(MasterTable::parse(sum, "").asDecimal().toString(2), "0.00");
    EXPECT_THROW(MasterTable::parse(sum, "12,5a"), MasterRefused);
    EXPECT_THROW(MasterTable::parse(flag, "x"), MasterRefused);
    EXPECT_EQ(MasterTable::format(sum, MasterTable::parse(sum, "3")), "3.00");
}
