/*
 * Creates menus in TBL_MENU and copies a menu together with its lines in TBL_MENU_ITEMS. Each
 * write runs inside a UnitOfWork on the given transaction, after the name has been checked.
 * insertMenu stamps creation and edit time with the same moment and returns the id from the
 * insert's returning clause.
 */
#include "backoffice/menus/core/MenuBook.h"

#include <QString>

#include "backoffice/base/core/MasterTable.h"
#include "common/DateTime.h"
#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

constexpr int MenuNameLength = 64;

// Trims the name and limits its length in Qt string units: "  Lunch  " becomes "Lunch", and blanks
// only are refused. The check runs before any write starts.
std::string checkedName(const std::string& name) {
    const QString trimmed = QString::fromStdString(name).trimmed();
    if (trimmed.isEmpty()) throw SaveRefused("Въведете име на менюто.");
    if (trimmed.size() > MenuNameLength)
        throw SaveRefused("Името на менюто е най-много " + std::to_string(MenuNameLength) + " символа.");
    return trimmed.toStdString();
}

int insertMenu(db::Transaction& tr, const std::string& name, int userId) {
    const common::Timestamp now = common::Timestamp::now();
    db::Statement insert(tr, "insert into TBL_MENU (FLD_ID, FLD_NAME, FLD_DTTIME, FLD_DTTIME_EDIT, FLD_USER) "
                             "values (0, ?, ?, ?, ?) returning FLD_ID");
    // FLD_ID is sent as 0, and the key is read back from the returning clause.
    insert.execute(name, now, now, userId);
    return insert.get<std::int32_t>("FLD_ID");
}

} // namespace

int createMenu(db::Transaction& tr, const std::string& name, int userId) {
    const std::string checked = checkedName(name);
    return UnitOfWork(tr).write([&] { return insertMenu(tr, checked, userId); });
}

int copyMenu(db::Transaction& tr, int fromMenu, const std::string& name, int userId) {
    const std::string checked = checkedName(name);
    return UnitOfWork(tr).write([&] {
        // Refuses when the source menu no longer exists, before any row is inserted.
        if (!db::query01(tr, "select FLD_ID from TBL_MENU where FLD_ID = ?", fromMenu))
            throw SaveRefused("Менюто е изтрито от друг потребител.");
        const int copy = insertMenu(tr, checked, userId);
        // The lines keep their numbers: they are numbered within their menu.
        static constexpr const char* Columns =
            "FLD_ID, FLD_STOCK_ID, FLD_PLU, FLD_NAME, FLD_BON_TEXT1, FLD_BON_TEXT2, FLD_DATA, FLD_TIME, "
            "FLD_DATA_EDIT, FLD_TIME_EDIT, FLD_USER, FLD_STAND, FLD_DISABLE, FLD_GROUP, FLD_SUBGROUP, "
            "FLD_DOST_PR, "
            "FLD_NADC1, FLD_NADC2, FLD_SELL_PR1, FLD_AVR_PRICE, FLD_SELL_PR2";
        // The same Columns text is used in both the insert and the select, so the positions match.
        // The new menu id fills FLD_MENU_ID, and the first placeholder binds copy while the second
        // binds fromMenu.
        db::Statement lines(tr, std::string("insert into TBL_MENU_ITEMS (FLD_MENU_ID, ") + Columns +
                                    ") select ?, " + Columns + " from TBL_MENU_ITEMS where FLD_MENU_ID = ?");
        lines.execute(copy, fromMenu);
        return copy;
    });
}

} // namespace velmora::backoffice
