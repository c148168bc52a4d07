/*
 * Builds a master table's editing dialog, list and page from its definition. MasterEditor makes
 * one control per field from the loaded or blank record, reads the controls back through
 * MasterTable::parse and then updates or inserts through MasterTable. MasterList runs the
 * definition's list select, scoped and filtered, into a QueryModel whose last column is the hidden
 * row key. MasterPage connects its buttons and the double-click to the editor and to delete, and
 * reads the list again after each.
 */
#include "backoffice/base/ui/MasterPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/StoredTextValidator.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/base/ui/RightsGrid.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"
#include "db/Error.h"

namespace velmora::backoffice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// The row is loaded once here; m_loaded is kept unchanged as the baseline that update receives
// next to the edited record.
MasterEditor::MasterEditor(MasterTable& table, Prompter& prompter, std::optional<int> id, QWidget* parent,
                           MasterRecord placed)
    : QDialog(parent), m_table(table), m_prompter(prompter), m_id(id),
      m_loaded(id ? table.load(*id) : table.blank()), m_placed(std::move(placed)) {
    setWindowTitle(text(table.def().editorCaption));
    auto* form = new QFormLayout;
    RightsGrid* rightsGrid = nullptr;
    // The control type follows the field's kind, and each control is stored in m_controls under
    // the field name for typed() and the shownWhile pass to look up.
    for (const MasterField& field : table.def().fields) {
        const db::Value& value = m_loaded.at(field.name);
        QWidget* control = nullptr;
        if (field.kind == MasterField::Kind::Rights) {
            rightsGrid = new RightsGrid;
            rightsGrid->setRights(UserRights::decode(value.asString()));
            control = rightsGrid;
        } else if (field.kind == MasterField::Kind::Counter) {
            auto* box = new QComboBox;
            box->addItem(""); // no counter
            for (const std::string& name : table.counterNames())
                box->addItem(text(name));
            const QString stored = text(value.asString()).trimmed();
            if (box->findText(stored) < 0)
                box->addItem(stored); // shown as stored; a save asks for a counter that exists
            // An empty stored name selects the blank first item at index 0.
            box->setCurrentIndex(box->findText(stored));
            control = box;
            form->addRow(text(field.caption), box);
        } else if (field.kind == MasterField::Kind::Flag) {
            auto* box = new QCheckBox(text(field.caption));
            box->setChecked(value.asInt64() != 0);
            control = box;
            form->addRow(box);
        } else if (field.kind == MasterField::Kind::Choice || field.kind == MasterField::Kind::Entry) {
            auto* box = new QComboBox;
            const bool isEntry = field.kind == MasterField::Kind::Entry;
            // An Entry field lists entries computed from the loaded record; a Choice field lists
            // its fixed choices and saves the selected index.
            for (const std::string& choice : isEntry ? MasterTable::entries(field, m_loaded) : field.choices)
                box->addItem(text(choice));
            // A Choice value outside the list is clamped: a stored 7 with three choices shows
            // index 2, and that index is what a save writes.
            box->setCurrentIndex(isEntry ? MasterTable::entryShown(field, m_loaded)
                                         : std::clamp<int>(value.asInt32(), 0, box->count() - 1));
            // The followed box already shows its loaded index, so connecting now keeps that
            // initial selection from rebuilding this list.
            if (isEntry) followChoice(field, box);
            control = box;
            form->addRow(text(field.caption), box);
        } else {
            // All other kinds are edited as text in the form MasterTable::format gives and are
            // read back through parse.
            auto* edit = new QLineEdit(text(MasterTable::format(field, value)));
            if (field.maxLength > 0) edit->setMaxLength(field.maxLength);
            if (field.kind == MasterField::Kind::Password) edit->setEchoMode(QLineEdit::Password);
            if (field.kind == MasterField::Kind::Text) refuseUnstorableText(*edit, text(field.caption), m_prompter);
            control = edit;
            form->addRow(text(field.caption), edit);
        }
        control->setObjectName(text(field.name));
        m_controls[field.name] = control;
    }
    // This is a second pass, so the owning choice's control exists wherever it stands among the
    // fields.
    for (const MasterField& field : table.def().fields)
        if (field.shownWhile) {
            auto* owner = qobject_cast<QComboBox*>(m_controls.at(field.shownWhile->first));
            QWidget* shown = m_controls.at(field.name);
            const int showingIndex = field.shownWhile->second;
            const auto follow = [form, shown, showingIndex](int index) {
                form->setRowVisible(shown, index == showingIndex);
            };
            connect(owner, &QComboBox::currentIndexChanged, this, guard(m_prompter, follow));
            // Called once directly so that the row starts hidden or shown to match the loaded
            // value, because no signal fires for it.
            follow(owner->currentIndex());
        }
    auto* layout = new QVBoxLayout(this);
    // With a rights field, the form and the grid go on separate tabs; the grid was never added to
    // the form.
    if (rightsGrid) {
        auto* tabs = new QTabWidget;
        auto* data = new QWidget;
        data->setLayout(form);
        tabs->addTab(data, tr("Данни"));
        tabs->addTab(rightsGrid, tr("Права"));
        layout->addWidget(tabs);
    } else {
        layout->addLayout(form);
    }
    if (!table.def().status.empty())
        layout->addWidget(statusBox(id ? table.loadStatus(*id) : MasterRecord{}));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("Запис"), QDialogButtonBox::AcceptRole)->setObjectName("save");
    buttons->addButton(tr("Отказ"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    // Accept goes to save() rather than to QDialog::accept, so the dialog closes only when save
    // calls accept or reject.
    connect(buttons, &QDialogButtonBox::accepted, this, guard(m_prompter, this, &MasterEditor::save));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void MasterEditor::followChoice(const MasterField& field, QComboBox* entries) {
    // The followed choice comes earlier in the page's fields, so its control is already made.
    auto* followed = qobject_cast<QComboBox*>(m_controls.at(field.entriesFollow));
    // The list is rebuilt from a record that holds only the followed field's new index. The lambda
    // keeps the field by reference, so the table definition must outlive the editor.
    connect(followed, &QComboBox::currentIndexChanged, entries,
            guard(m_prompter, [&field, entries](int index) {
                entries->clear();
                for (const std::string& entry : MasterTable::entries(field, {{field.entriesFollow, index}}))
                    entries->addItem(text(entry));
                entries->setCurrentIndex(0);
            }));
}

QWidget* MasterEditor::statusBox(const MasterRecord& status) {
    auto* box = new QGroupBox(tr("Статус"));
    box->setObjectName("status");
    auto* form = new QFormLayout(box);
    for (const MasterField& field : m_table.def().status) {
        const auto value = status.find(field.name);
        auto* shown = new QLineEdit(value == status.end() ? QString()
                                                          : text(MasterTable::format(field, value->second)));
        shown->setReadOnly(true);
        shown->setObjectName(text(field.name));
        form->addRow(text(field.caption), shown);
    }
    return box;
}

// Reads every control back as the text that parse expects: the encoded rights, the counter name,
// "1" or "0" for a flag, the entry text, the choice index as a number, or the line edit's text.
MasterRecord MasterEditor::typed() const {
    MasterRecord record;
    for (const MasterField& field : m_table.def().fields) {
        QWidget* control = m_controls.at(field.name);
        std::string typedText;
        // Counter is tested by kind before the general QComboBox branch; otherwise that branch
        // would turn the counter name into an index.
        if (auto* grid = qobject_cast<RightsGrid*>(control))
            typedText = grid->rights().encode();
        else if (field.kind == MasterField::Kind::Counter)
            typedText = qobject_cast<QComboBox*>(control)->currentText().toStdString();
        else if (auto* box = qobject_cast<QCheckBox*>(control))
            typedText.assign(1, box->isChecked() ? '1' : '0');
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            typedText = field.kind == MasterField::Kind::Entry ? combo->currentText().toStdString()
                                                               : std::to_string(combo->currentIndex());
        else
            typedText = qobject_cast<QLineEdit*>(control)->text().toStdString();
        // A SaveRefused thrown here reaches save(), which keeps the editor open.
        record[field.name] = MasterTable::parse(field, typedText);
    }
    return record;
}

void MasterEditor::save() {
    MasterRecord edited;
    try {
        edited = typed();
    } catch (const SaveRefused& e) {
        m_prompter.message(e.what()); // the editor stays open for the correction
        return;
    }
    try {
        if (m_id)
            m_table.update(*m_id, m_loaded, edited);
        else
            m_id = m_table.insert(edited, m_placed);
        accept();
    } catch (const std::exception& e) {
        // Nothing was written (the transaction is rolled back): the page shows the table as it is.
        m_prompter.message(e.what());
        reject();
    }
}

MasterList::MasterList(db::Transaction& tr, const MasterTableDef& def, Prompter& prompter, QObject* owner)
    : m_def(def), m_grid(new components::DataGrid) {
    // The columns follow the definition's order with the key appended last, and refresh and
    // currentId find the key at columnCount() - 1.
    std::vector<components::QueryModel::Column> columns;
    for (const MasterColumn& column : def.columns)
        columns.push_back({text(column.title), column.field, column.decimals});
    columns.push_back({"", "FLD_ID"}); // hidden: the key of the row chosen
    m_model = new components::QueryModel(tr, std::move(columns), owner);
    // A read failure that the model signals is shown through the prompter, which is captured by
    // reference and must outlive the owner.
    QObject::connect(m_model, &components::QueryModel::readFailed, owner,
                     [&prompter](const QString& message) { prompter.message(message.toStdString()); });
    m_grid->setModel(m_model);
    m_grid->setTitle(text(def.title));
    m_grid->setDated(def.printDated);
}

void MasterList::refresh(const db::SqlFilter& filter) {
    // The filter is copied so the scope conditions are added without changing the caller's filter.
    db::SqlFilter scoped = filter;
    for (const auto& [column, value] : m_def.scope) // the page's own rows only
        scoped.add(column + " = ?", {value});
    m_model->setQuery(MasterTable::listSelect(m_def) + scoped.where(), scoped.params());
    // Sorts by the orderBy column when it is one of the listed columns; otherwise no sort is
    // applied here.
    for (std::size_t i = 0; i < m_def.columns.size(); ++i)
        if (m_def.columns[i].field == m_def.orderBy) m_model->sort(static_cast<int>(i));
    m_grid->view().setColumnHidden(m_model->columnCount() - 1, true); // the key
    m_grid->refreshFooter();
}

std::optional<int> MasterList::currentId() const {
    const QModelIndex current = m_grid->view().currentIndex();
    if (!current.isValid() || m_model->rowCount() == 0) return std::nullopt;
    return m_model->value(current.row(), m_model->columnCount() - 1).asInt32();
}

MasterPage::MasterPage(db::Transaction& trans, const MasterTableDef& def, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_table(trans, def), m_prompter(prompter), m_list(trans, def, prompter, this) {
    connect(&grid().view(), &QTableView::doubleClicked, this, guard(m_prompter, [this] { editCurrent(); }));

    auto* bar = new QHBoxLayout;
    addPageButtons(*bar, *this, m_prompter,
                   {{"edit", tr("Редактиране"), [this] { editCurrent(); }},
                    {"new", text(def.newCaption), [this] { addNew(); }},
                    {"delete", tr("Изтриване"), [this] { deleteCurrent(); }},
                    {"print", tr("Печат"), [this] { grid().printPreview(); }}});
    if (!def.exportName.empty())
        addPageButtons(*bar, *this, m_prompter, {{"export", tr("E"), [this] {
                                                      grid().exportWithDialog(text(m_table.def().exportName));
                                                  }}});
    layOutPage(*this, bar, &grid());
    refresh();
}

MasterPage::~MasterPage() = default;

QPushButton* MasterPage::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

void MasterPage::setFilterBar(QWidget* bar, std::function<db::SqlFilter()> conditions) {
    // Assumes the page's layout is the QVBoxLayout from layOutPage; index 0 puts the bar above the
    // buttons.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
    m_conditions = std::move(conditions);
    refresh();
}

void MasterPage::refresh() {
    m_list.refresh(m_conditions ? m_conditions() : db::SqlFilter{});
}

// The editor is modal and local, and the list is read again after it closes, whether the user
// saved or cancelled.
void MasterPage::runEditor(std::optional<int> id) {
    MasterEditor editor(m_table, m_prompter, id, this);
    editor.exec();
    refresh();
}

void MasterPage::addNew() {
    runEditor(std::nullopt);
}

void MasterPage::editCurrent() {
    if (const auto id = m_list.currentId()) runEditor(id);
}

void MasterPage::deleteCurrent() {
    const auto id = m_list.currentId();
    if (!id) return;
    // Loads the row so the question can show the first field's value and remove gets the loaded
    // record: a first field of "Sofia" asks "Да се изтрие ли „Sofia“?".
    const MasterRecord loaded = m_table.load(*id);
    const std::string shown =
        MasterTable::format(m_table.def().fields.front(), loaded.at(m_table.def().fields.front().name));
    if (!m_prompter.ask("Да се изтрие ли „" + shown + "“?", "Изтриване")) return;
    try {
        m_table.remove(*id, loaded);
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
    refresh();
}

} // namespace velmora::backoffice
