#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

#include <functional>

#include "backoffice/base/core/MasterTable.h"
#include "backoffice/base/core/Prompter.h"
#include "backoffice/base/ui/PageKit.h"
#include "db/SqlFilter.h"

class QComboBox;
class QHBoxLayout;
class QPushButton;

namespace velmora::components {
class DataGrid;
class QueryModel;
} // namespace velmora::components

namespace velmora::backoffice {

// The small modal editor of one row: a control per field of the page, "Запис" and "Отказ". It closes
// with OK after a save; a value it cannot read keeps it open with the reason; a conflict with another
// session or a refused save is told and closes it with Cancel, nothing written.
class MasterEditor : public QDialog {
    Q_OBJECT
public:
    // `id` empty: a new row, inserted with the `placed` columns besides the editor's.
    MasterEditor(MasterTable& table, Prompter& prompter, std::optional<int> id, QWidget* parent = nullptr,
                 MasterRecord placed = {});
    // The control of a field (QLineEdit, QCheckBox or QComboBox), for the keyboard and for tests.
    QWidget* control(const std::string& field) const { return m_controls.at(field); }
    void save();
    // The row edited, or the row added once saved.
    std::optional<int> id() const { return m_id; }

private:
    MasterRecord typed() const;
    // Rebuilds an Entry field's list, at its first entry, whenever the choice it follows changes.
    void followChoice(const MasterField& field, QComboBox* entries);
    // The read-only status of the row.
    QWidget* statusBox(const MasterRecord& status);

    MasterTable& m_table;
    Prompter& m_prompter;
    std::optional<int> m_id;
    MasterRecord m_loaded;
    MasterRecord m_placed;
    std::map<std::string, QWidget*> m_controls;
};

// The list of a page's table in the data grid, its key hidden in the last column; the page's and the
// choice dialogs' one way to show a table and to tell the row chosen.
class MasterList {
public:
    MasterList(db::Transaction& tr, const MasterTableDef& def, Prompter& prompter, QObject* owner);

    // Reads the list again, with the conditions of a filter bar.
    void refresh(const db::SqlFilter& filter = {});
    // The key of the current row; nothing without one.
    std::optional<int> currentId() const;
    components::DataGrid& grid() const { return *m_grid; }

private:
    const MasterTableDef& m_def;
    components::DataGrid* m_grid;
    components::QueryModel* m_model;
};

// A nomenclature page: the table's list in the data grid with "Редактиране" (also a double-click),
// "Нов", "Изтриване", "Печат" and "E" (export) when the page has an export name.
class MasterPage : public QWidget {
    Q_OBJECT
public:
    MasterPage(db::Transaction& tr, const MasterTableDef& def, Prompter& prompter, QWidget* parent = nullptr);
    ~MasterPage() override;

    // Reads the list again.
    void refresh();
    void addNew();
    // Edits the current row; nothing without one.
    void editCurrent();
    // Deletes the current row after asking.
    void deleteCurrent();

    components::DataGrid& grid() const { return m_list.grid(); }
    QPushButton* button(const QString& name) const;
    // Puts a filter bar above the list; every refresh lists the rows that meet its conditions. The bar
    // calls refresh() when its fields change.
    void setFilterBar(QWidget* bar, std::function<db::SqlFilter()> conditions);

private:
    void runEditor(std::optional<int> id);

    MasterTable m_table;
    Prompter& m_prompter;
    MasterList m_list;
    std::function<db::SqlFilter()> m_conditions;
};

} // namespace velmora::backoffice
