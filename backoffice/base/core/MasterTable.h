#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/base/core/UnitOfWork.h"
#include "db/Transaction.h"
#include "db/Value.h"

namespace velmora::backoffice {

// One column an editor writes, with how its text is read.
struct MasterField {
    // Entry: the text of one entry of a list that depends on a Choice field (a stand's port per its type).
    // Password: a masked box that starts empty; what is typed is stored hashed, and nothing typed leaves
    // the stored password as it is. Rights: the rights grid, stored as UserRights encodes it. Counter: the
    // name of one of the database's generators (or none).
    enum class Kind { Text, Integer, Decimal, Flag, Choice, Date, Entry, Password, Rights, Counter };
    std::string name;    // the column, e.g. "FLD_NAME"
    std::string caption; // the editor's label
    Kind kind = Kind::Text;
    int maxLength = 0;                 // Text, Entry: the most characters kept (0: any)
    int decimals = 2;                  // Decimal: the digits after the point
    std::string lowest = "-999999999"; // Decimal: the range typed numbers must keep
    std::string highest = "999999999";
    std::vector<std::string> choices = {}; // Choice: the entries; the index is stored
    bool upperCase = false;                // Text: stored in capitals
    bool digitsOnly = false; // Text: at least one digit and nothing else (a code typed at the register)
    // Shown in the editor only while the Choice field named holds that index.
    std::optional<std::pair<std::string, int>> shownWhile = {};
    db::Value initial = {};         // a new row's value; NULL: "", 0, or today for a Date
    std::string entriesFollow = {}; // Entry: the Choice field whose index picks the list
    std::vector<std::vector<std::string>> entriesByChoice = {}; // Entry: the list for each index
};

// A column shown in the page's list.
struct MasterColumn {
    std::string title;
    std::string field;
    int decimals = -1;           // a number column's decimals; -1 shows it as stored
    std::string expression = {}; // what the column shows when not the field itself, named `field`
};

// Rows of another table whose column holds this table's FLD_ID: while any exists the row stays.
struct MasterReference {
    std::string table;
    std::string column;
    std::string what; // what refers to it, for the message ("стоки")
};

// What one nomenclature page edits: the table, what its list shows and what its editor writes.
struct MasterTableDef {
    std::string table;
    std::string title; // the page's tab and the printout's header
    std::string editorCaption;
    std::string newCaption = "Нов"; // the button that adds a row
    std::string exportName = {};    // the file name proposed on export ("" : no export)
    bool printDated = false;        // the printout says as of which day ("към ...")
    std::string orderBy = {};       // e.g. "FLD_NAME" ("" : as stored)
    std::vector<MasterColumn> columns = {};
    std::vector<MasterField> fields = {};
    std::map<std::string, db::Value> insertedWith = {}; // columns a new row always gets (FLD_BASE = 1, ...)
    // The page's rows are those holding these values (FLD_TYPE = 0: back-office users); a new row gets them.
    std::map<std::string, db::Value> scope = {};
    std::vector<MasterReference> references = {};
    std::vector<MasterField> status = {}; // shown read-only in the editor, never written
    // A rule the table must keep after every change; it throws SaveRefused, and the change is undone,
    // when the change breaks it.
    std::function<void(db::Transaction&)> keeps = {};
};

// The editor's values by column name.
using MasterRecord = std::map<std::string, db::Value>;

// The shared pattern of the nomenclature pages: read one row for the editor, add, edit and delete it on
// the program's transaction, each change committed at once. An edit or delete names in its `where` every
// value it loaded, so a row another session changed meanwhile is never overwritten; a row that others
// refer to is never deleted. Every value is a bound parameter.
class MasterTable {
public:
    MasterTable(db::Transaction& tr, const MasterTableDef& def) : m_tr(tr), m_def(def) {}

    const MasterTableDef& def() const { return m_def; }
    // The list's select (without an order by; the grid sorts; without the page's scope, which the list
    // adds to its filter). FLD_ID is always its last column.
    static std::string listSelect(const MasterTableDef& def);
    std::string listSelect() const { return listSelect(m_def); }
    // The generators a Counter field may name, by name.
    std::vector<std::string> counterNames() const;
    // The editor's fields of one row (a Password field empty); SaveConflict when it is gone.
    MasterRecord load(int id) const;
    // The values a new row's editor starts with.
    MasterRecord blank() const;
    // The read-only status columns of a row (none for a new row).
    MasterRecord loadStatus(int id) const;
    // An Entry field's list for the values in the editor: the list of the Choice it follows.
    static const std::vector<std::string>& entries(const MasterField& field, const MasterRecord& values);
    // The entry of an Entry field shown for the values: the stored text when the list holds it, else the
    // list's first entry.
    static int entryShown(const MasterField& field, const MasterRecord& values);
    // Reads an editor's text into a field's value; SaveRefused with the reason when it is not valid. A
    // typed password comes back hashed; nothing typed comes back "" (no change).
    static db::Value parse(const MasterField& field, const std::string& text);
    // How a value reads in the editor.
    static std::string format(const MasterField& field, const db::Value& value);

    // Adds a row (the database assigns FLD_ID) and returns its id; `placed` are columns the caller sets
    // besides the editor's (a subgroup's parent). A new row needs every password.
    int insert(const MasterRecord& values, const MasterRecord& placed = {});
    // Writes the edited values when the row is still as loaded; SaveConflict otherwise.
    void update(int id, const MasterRecord& loaded, const MasterRecord& edited);
    // Deletes the row when nothing refers to it (SaveRefused) and it is still as loaded
    // (SaveConflict).
    void remove(int id, const MasterRecord& loaded);

private:
    // Runs a change and commits; any error rolls back and goes on to the caller.
    template <class Work> void committing(Work&& work);
    // The columns' values of one row; SaveConflict when it is gone.
    MasterRecord read(const std::vector<MasterField>& fields, int id) const;
    // " and F1 is not distinct from ? and ..." for the loaded values, appending them to params.
    std::string asLoaded(const MasterRecord& loaded, std::vector<db::Value>& params) const;
    // " and FLD_TYPE = ? ..." for the page's scope, appending its values to params.
    std::string inScope(std::vector<db::Value>& params) const;
    // A Counter field must name a generator of this database; SaveRefused otherwise.
    void checkCounters(const MasterRecord& values) const;
    void checkStorable(const MasterRecord& values) const;

    db::Transaction& m_tr;
    const MasterTableDef& m_def;
};

} // namespace velmora::backoffice
