/*
 * Generic master-data pages driven by a MasterTableDef. MasterPage shows the table's rows through
 * a QueryModel whose last column holds the hidden row key. MasterEditor builds one form control
 * per MasterField and writes the typed record back through MasterTable. addPageButton and
 * layOutPage give a page a row of named buttons above its grid. The edit, new and delete actions
 * read the key of the current row, run the editor or the removal on the shared transaction, and
 * then refresh. createNomenclatureFrame puts a module's pages into tabs and refreshes a page when
 * its tab is shown.
 */
#include "backoffice/masterdata/ui/MasterPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "backoffice/masterdata/core/NomenclaturePages.h"
#include "backoffice/masterdata/ui/CountersPage.h"
#include "backoffice/masterdata/ui/RightsGrid.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"
#include "db/Error.h"

namespace velmora::backoffice {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The object name lets button() find the widget again. An exception thrown by run is shown through
// the prompter instead of leaving the Qt slot. The prompter is captured by reference, so it must
// outlive the page. Using the page as the connection's context drops the connection when the page
// is destroyed.
void addPageButton(QHBoxLayout& bar, QWidget& page, Prompter& prompter, const QString& name, const QString& caption,
                   std::function<void()> run) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    QObject::connect(button, &QPushButton::clicked, &page, [&prompter, run = std::move(run)] {
        try {
            run();
        } catch (const std::exception& e) {
            prompter.message(e.what());
        }
    });
    bar.addWidget(button);
}

// Installs the page's only layout, so it is called once per page. The stretch keeps the buttons at
// the left, and stretch factor 1 gives the grid all the spare height.
void layOutPage(QWidget& page, QHBoxLayout* buttons, components::DataGrid* grid) {
    buttons->addStretch();
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(grid, 1);
}

// An id loads that row, and no id starts from the table's blank record. Each field's value is
// later taken with at(), so a field the record lacks throws.
MasterEditor::MasterEditor(MasterTable& table, Prompter& prompter, std::optional<int> id, QWidget* parent)
    : QDialog(parent), m_table(table), m_prompter(prompter), m_id(id),
      m_loaded(id ? table.load(*id) : table.blank()) {
    setWindowTitle(text(table.def().editorCaption));
    auto* form = new QFormLayout;
    RightsGrid* rightsGrid = nullptr;
    for (const MasterField& field : table.def().fields) {
        const db::Value& value = m_loaded.at(field.name);
        QWidget* control = nullptr;
        // The rights grid is not added to a form row. It is placed on its own tab further down.
        if (field.kind == MasterField::Kind::Rights) {
            rightsGrid = new RightsGrid;
            rightsGrid->setRights(UserRights::decode(value.asString()));
            control = rightsGrid;
        } else if (field.kind == MasterField::Kind::Counter) {
            auto* box = new QComboBox;
            box->addItem(""); // no counter
            for (const std::string& name : table.counterNames())
                box->addItem(text(name));
            // A stored name that is not among the current counters is appended so it still shows.
            // Example: stored "INV" with counters "A" and "B" gives items "", "A", "B", "INV", and
            // "INV" is selected. An empty stored value matches the leading empty item.
            const QString stored = text(value.asString()).trimmed();
            if (box->findText(stored) < 0)
                box->addItem(stored); // shown as stored; a save asks for a counter that exists
            box->setCurrentIndex(box->findText(stored));
            control = box;
            form->addRow(text(field.caption), box);
        } else if (field.kind == MasterField::Kind::Flag) {
            auto* box = new QCheckBox(text(field.caption));
            box->setChecked(value.asInt64() != 0);
            control = box;
            form->addRow(box);
        } else if (field.kind == MasterField::Kind::Choice) {
            auto* box = new QComboBox;
            for (const std::string& choice : field.choices)
                box->addItem(text(choice));
            // An out-of-range stored index is pulled into range: 5 with three choices selects
            // index 2, and -1 selects index 0.
            box->setCurrentIndex(std::clamp<int>(value.asInt32(), 0, box->count() - 1));
            control = box;
            form->addRow(text(field.caption), box);
        } else {
            auto* edit = new QLineEdit(text(MasterTable::format(field, value)));
            if (field.maxLength > 0)
                edit->setMaxLength(field.maxLength);
            if (field.kind == MasterField::Kind::Password)
                edit->setEchoMode(QLineEdit::Password);
            control = edit;
            form->addRow(text(field.caption), edit);
        }
        // typed() reads the controls back through m_controls by field name. The object name makes
        // each control findable by that same name.
        control->setObjectName(text(field.name));
        m_controls[field.name] = control;
    }
    // A second pass is needed because the controlling combo may belong to a field listed after the
    // one it shows or hides. Example: shownWhile {"kind", 2} keeps the row visible only while the
    // "kind" combo is at index 2. follow is called once so the first state is right before any
    // change.
    for (const MasterField& field : table.def().fields)
        if (field.shownWhile) {
            auto* owner = qobject_cast<QComboBox*>(m_controls.at(field.shownWhile->first));
            QWidget* shown = m_controls.at(field.name);
            const int showingIndex = field.shownWhile->second;
            const auto follow = [form, shown, showingIndex](int index) {
                form->setRowVisible(shown, index == showingIndex);
            };
            connect(owner, &QComboBox::currentIndexChanged, this, follow);
            follow(owner->currentIndex());
        }
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("Запис"), QDialogButtonBox::AcceptRole)->setObjectName("save");
    buttons->addButton(tr("Отказ"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &MasterEditor::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // With a rights field, the form goes on a "Данни" tab next to the "Права" tab. Without one, it
    // sits directly in the dialog.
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
    layout->addWidget(buttons);
}

// The order of the checks matters. A counter field is a QComboBox too, so it is tested before the
// generic combo branch and yields its text ("INV") rather than its index ("1"). MasterTable::parse
// turns each text into the stored value and may throw MasterRefused.
MasterRecord MasterEditor::typed() const {
    MasterRecord record;
    for (const MasterField& field : m_table.def().fields) {
        QWidget* control = m_controls.at(field.name);
        std::string typedText;
        if (auto* grid = qobject_cast<RightsGrid*>(control))
            typedText = grid->rights().encode();
        else if (field.kind == MasterField::Kind::Counter)
            typedText = qobject_cast<QComboBox*>(control)->currentText().toStdString();
        else if (auto* box = qobject_cast<QCheckBox*>(control))
            typedText = box->isChecked() ? "1" : "0";
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            typedText = std::to_string(combo->currentIndex());
        else
            typedText = qobject_cast<QLineEdit*>(control)->text().toStdString();
        record[field.name] = MasterTable::parse(field, typedText);
    }
    return record;
}

// Two stages. An input error found while parsing keeps the editor open. A failure while writing
// closes it with reject.
void MasterEditor::save() {
    MasterRecord edited;
    try {
        edited = typed();
    } catch (const MasterRefused& e) {
        m_prompter.message(e.what()); // the editor stays open for the correction
        return;
    }
    try {
        if (m_id)
            m_table.update(*m_id, m_loaded, edited);
        else
            m_table.insert(edited);
        accept();
    } catch (const std::exception& e) {
        // Nothing was written (the transaction is rolled back): the page shows the table as it is.
        m_prompter.message(e.what());
        reject();
    }
}

MasterPage::MasterPage(db::Transaction& trans, const MasterTableDef& def, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_table(trans, def), m_prompter(prompter), m_grid(new components::DataGrid) {
    // The def's columns come in order, and FLD_ID is appended last. refresh and currentId both
    // rely on that last position.
    std::vector<components::QueryModel::Column> columns;
    for (const MasterColumn& column : def.columns)
        columns.push_back({text(column.title), column.field, column.decimals});
    columns.push_back({"", "FLD_ID"}); // hidden: the key of the row chosen
    m_model = new components::QueryModel(trans, std::move(columns), this);
    // Read errors from the model reach the user as a message rather than as an empty grid only.
    connect(m_model, &components::QueryModel::readFailed, this,
            [this](const QString& message) { m_prompter.message(message.toStdString()); });
    m_grid->setModel(m_model);
    m_grid->setTitle(text(def.title));
    connect(&m_grid->view(), &QTableView::doubleClicked, this, [this] { editCurrent(); });

    auto* bar = new QHBoxLayout;
    addPageButton(*bar, *this, m_prompter, "edit", tr("Редактиране"), [this] { editCurrent(); });
    addPageButton(*bar, *this, m_prompter, "new", tr("Нов"), [this] { addNew(); });
    addPageButton(*bar, *this, m_prompter, "delete", tr("Изтриване"), [this] { deleteCurrent(); });
    addPageButton(*bar, *this, m_prompter, "print", tr("Печат"), [this] { m_grid->printPreview(); });
    // The export button exists only when the definition names an export.
    if (!def.exportName.empty())
        addPageButton(*bar, *this, m_prompter, "export", tr("E"),
                      [this] { m_grid->exportWithDialog(text(m_table.def().exportName)); });
    layOutPage(*this, bar, m_grid);
    refresh();
}

MasterPage::~MasterPage() = default;

QPushButton* MasterPage::button(const QString& name) const { return findChild<QPushButton*>(name); }

void MasterPage::refresh() {
    // setQuery re-reads the rows. Sorting is applied only when one of the listed columns is the
    // def's orderBy field.
    m_model->setQuery(m_table.listSelect(), m_table.listParams());
    const auto& columns = m_table.def().columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field == m_table.def().orderBy)
            m_model->sort(static_cast<int>(i));
    // Hidden again after each setQuery, so the key column never shows.
    m_grid->view().setColumnHidden(m_model->columnCount() - 1, true); // the key
    m_grid->refreshFooter();
}

std::optional<int> MasterPage::currentId() const {
    const QModelIndex current = m_grid->view().currentIndex();
    // The row-count check keeps a stale current index from being read after a reload that returned
    // no rows.
    if (!current.isValid() || m_model->rowCount() == 0)
        return std::nullopt;
    return m_model->value(current.row(), m_model->columnCount() - 1).asInt32();
}

// refresh runs after every editor run, saved or not.
void MasterPage::runEditor(std::optional<int> id) {
    MasterEditor editor(m_table, m_prompter, id, this);
    editor.exec();
    refresh();
}

void MasterPage::addNew() { runEditor(std::nullopt); }

void MasterPage::editCurrent() {
    if (const auto id = currentId())
        runEditor(id);
}

void MasterPage::deleteCurrent() {
    const auto id = currentId();
    if (!id)
        return;
    // The row is loaded before asking, both to name it in the question by its first field and to
    // hand it to remove. When this runs from its button, a failing load is shown by the button's
    // handler.
    const MasterRecord loaded = m_table.load(*id);
    const std::string shown = MasterTable::format(m_table.def().fields.front(), loaded.at(m_table.def().fields.front().name));
    if (!m_prompter.ask("Да се изтрие ли „" + shown + "“?", "Изтриване"))
        return;
    try {
        m_table.remove(*id, loaded);
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
    // Runs even when removal failed, so the grid matches the table.
    refresh();
}

// Returns nullptr when the module has no tabs. A tab with a page definition wins over the counters
// flag, and a tab with neither gets a placeholder label.
QWidget* createNomenclatureFrame(int module, db::Transaction& trans, Prompter& prompter, QWidget* parent) {
    const auto& tabs = tabsOfModule(module);
    if (tabs.empty())
        return nullptr;
    auto* frame = new QTabWidget(parent);
    frame->setObjectName("nomenclatureFrame");
    for (const NomenclatureTab& tab : tabs) {
        if (tab.page) {
            frame->addTab(new MasterPage(trans, *tab.page, prompter), text(tab.caption));
        } else if (tab.counters) {
            frame->addTab(new CountersPage(trans, prompter), text(tab.caption));
        } else {
            auto* notYet = new QLabel(QObject::tr("%1\n\nТази страница още не е налична.").arg(text(tab.caption)));
            notYet->setObjectName("notAvailable");
            notYet->setAlignment(Qt::AlignCenter);
            frame->addTab(notYet, text(tab.caption));
        }
    }
    // Showing a tab reads its list again.
    QObject::connect(frame, &QTabWidget::currentChanged, frame, [frame](int index) {
        // Placeholder labels match neither cast and are left as they are.
        if (auto* page = qobject_cast<MasterPage*>(frame->widget(index)))
            page->refresh();
        else if (auto* counters = qobject_cast<CountersPage*>(frame->widget(index)))
            counters->refresh();
    });
    return frame;
}

} // namespace velmora::backoffice
