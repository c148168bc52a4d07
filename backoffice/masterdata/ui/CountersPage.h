#pragma once

#include <QDialog>
#include <QWidget>

#include <optional>
#include <string>

#include "backoffice/base/core/Prompter.h"
#include "db/Transaction.h"

class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace velmora::components {
class DataGrid;
} // namespace velmora::components

namespace velmora::backoffice {

// The editor of one counter ("Броячи"): its name, and for a new one the value it starts at. It closes
// with OK after the change; a name the rules refuse keeps it open with the reason.
class CounterEditor : public QDialog {
    Q_OBJECT
public:
    // `name` empty: a new counter.
    CounterEditor(db::Transaction& tr, Prompter& prompter, std::optional<std::string> name,
                  std::int64_t value = 0, QWidget* parent = nullptr);
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* valueEdit() const { return m_value; }
    void save();

private:
    db::Transaction& m_tr;
    Prompter& m_prompter;
    std::optional<std::string> m_oldName;
    QLineEdit* m_name;
    QLineEdit* m_value;
};

// The counters of the document numbers: every generator of the database with its current value, with
// "Редактиране" (also a double-click), "Нов", "Печат" and "E".
class CountersPage : public QWidget {
    Q_OBJECT
public:
    CountersPage(db::Transaction& tr, Prompter& prompter, QWidget* parent = nullptr);
    ~CountersPage() override;

    void refresh();
    void addNew();
    void editCurrent();

    components::DataGrid& grid() const { return *m_grid; }
    QPushButton* button(const QString& name) const;

private:
    db::Transaction& m_tr;
    Prompter& m_prompter;
    components::DataGrid* m_grid;
    QStandardItemModel* m_model;
};

} // namespace velmora::backoffice
