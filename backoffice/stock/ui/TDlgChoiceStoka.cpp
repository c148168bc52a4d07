/*
 * Lists stock items under a set of filters and returns the id of the row the user picks. Every
 * change to a filter widget calls refresh, which turns the current StockChoiceFilter into a where
 * clause, appends it to StockChoiceSelect and reloads the coloured model. choose runs the dialog
 * modally and reads currentId once it is accepted. The dialog is accepted only through pick, which
 * needs a current row. Key presses on the name box and on the grid pass through eventFilter, so
 * typing and moving in the list share one flow. Every handler is wrapped in guard with the
 * context's prompter.
 */
#include "backoffice/stock/ui/TDlgChoiceStoka.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/stock/ui/TDlgCartonStoka.h"
#include "components/DataGrid.h"

namespace velmora::backoffice {

namespace {

// Indices into the model's columns, in the order the constructor gives them: Id is index 6 and is
// hidden after every read, but it is still read to return the pick.
enum ChoiceColumn { Plu, Name, Recipe, Quantity, DeliveryPrice, SalePrice, Id };

// The keys that move a table view's current row. The name box forwards only some of them, because
// Home and End also move its own text cursor.
bool movesInTheList(int key) {
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down ||
           key == Qt::Key_Home || key == Qt::Key_End;
}

} // namespace

TDlgChoiceStoka::TDlgChoiceStoka(const StockContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setWindowTitle(tr("Избор на стока"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    const auto list = [&](const char* name, const QString& caption, int row, int column) {
        auto* combo = new QComboBox;
        combo->setObjectName(name);
        filters->addWidget(new QLabel(caption), row, column);
        filters->addWidget(combo, row, column + 1);
        return combo;
    };
    m_group = list("group", tr("Група"), 0, 0);
    m_subgroup = list("subgroup", tr("Подгрупа"), 0, 2);
    m_trademark = list("trademark", tr("Търговска марка"), 1, 0);
    m_description = list("description", tr("Описание"), 1, 2);
    m_kind = list("kind", tr("Тип"), 2, 0);
    // Index 0 means any kind, so filter() subtracts 1: "all" gives -1, goods gives 0 and recipes
    // gives 1.
    m_kind->addItems({tr(" Всички"), tr("Стоки"), tr("Рецепти")});
    m_plu = new QLineEdit;
    m_plu->setObjectName("plu");
    filters->addWidget(new QLabel(tr("Код")), 3, 0);
    filters->addWidget(m_plu, 3, 1);
    m_name = new QLineEdit;
    m_name->setObjectName("name");
    filters->addWidget(m_name, 3, 2);
    m_nameContains = new QCheckBox(tr("Наименование"));
    filters->addWidget(m_nameContains, 3, 3);
    m_code = new QCheckBox(tr("Код"));
    filters->addWidget(m_code, 2, 2);
    layout->addLayout(filters);

    db::Transaction& trans = m_context.tr;
    fillCombo(*m_group, choiceRows(trans, ChoiceList::Groups), true);
    // The subgroup list starts empty and is filled only when a group is chosen, from that group's
    // subgroups.
    fillCombo(*m_subgroup, {}, true);
    fillCombo(*m_trademark, choiceRows(trans, ChoiceList::Trademarks), true);
    fillCombo(*m_description, choiceRows(trans, ChoiceList::Descriptions), true);

    m_grid = new components::DataGrid;
    m_model = new ColouredQueryModel(
        trans,
        {{tr("Код"), "FLD_PLU"},
         {tr("Наименование"), "FLD_NAME"},
         {tr("Р"), "FLD_RECIPE"},
         {tr("Количество"), "FLD_QUAN", 3},
         {tr("Дост. цена"), "FLD_DOST_PR", 3},
         {tr("Пр. цена"), "FLD_SELL_PR", 3},
         {"ID", "FLD_ID"}},
        [](const ColouredQueryModel& model, int row) -> std::optional<QColor> {
            // The colour depends on the row's recipe flag and its quantity, so both columns stay
            // in the model even though the user never edits them.
            return stockRowColour(model.value(row, Recipe).asInt32() != 0,
                                  model.value(row, Quantity).asDecimal(), true);
        },
        {}, this);
    m_grid->setModel(m_model);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        // With auto-default off, Enter does not press a focused button in the dialog, so Enter in
        // the grid reaches eventFilter and picks the row.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button("choose", tr("Избор")), &QPushButton::clicked, this,
            guard(m_context.prompter, this, &TDlgChoiceStoka::pick));
    connect(button("view", tr("Преглед")), &QPushButton::clicked, this,
            guard(m_context.prompter, this, &TDlgChoiceStoka::viewCurrent));
    connect(button("search", tr("Търси")), &QPushButton::clicked, this,
            guard(m_context.prompter, this, &TDlgChoiceStoka::refresh));
    connect(button("cancel", tr("Отказ")), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);

    // The subgroups are refilled for the new group before the list is read, so the choice offered
    // always belongs to the group shown.
    connect(m_group, &QComboBox::currentIndexChanged, this, guard(m_context.prompter, [this] {
                fillCombo(*m_subgroup, choiceRows(m_context.tr, ChoiceList::Subgroups, selectedId(*m_group)),
                          true);
                refresh();
            }));
    for (QComboBox* combo : {m_subgroup, m_trademark, m_description, m_kind})
        connect(combo, &QComboBox::currentIndexChanged, this,
                guard(m_context.prompter, this, &TDlgChoiceStoka::refresh));
    for (QLineEdit* edit : {m_plu, m_name})
        connect(edit, &QLineEdit::textChanged, this,
                guard(m_context.prompter, this, &TDlgChoiceStoka::refresh));
    for (QCheckBox* box : {m_nameContains, m_code})
        connect(box, &QCheckBox::toggled, this, guard(m_context.prompter, this, &TDlgChoiceStoka::refresh));
    connect(&m_grid->view(), &QTableView::doubleClicked, this,
            guard(m_context.prompter, this, &TDlgChoiceStoka::pick));
    // Both filters feed eventFilter: the name box hands list moves to the grid, and the grid hands
    // typed keys back to the name box.
    m_name->installEventFilter(this);
    m_grid->view().installEventFilter(this);
    // The first read uses the default filters, so the list is filled before the first call to
    // choose.
    refresh();
}

TDlgChoiceStoka::~TDlgChoiceStoka() = default;

StockChoiceFilter TDlgChoiceStoka::filter() const {
    StockChoiceFilter f;
    // Shifts the combo's index down by one, so the leading "all" entry becomes -1.
    f.kind = m_kind->currentIndex() - 1;
    f.plu = m_plu->text().toStdString();
    f.name = m_name->text().toStdString();
    f.nameContains = m_nameContains->isChecked();
    f.group = selectedId(*m_group);
    f.subgroup = selectedId(*m_subgroup);
    f.trademark = selectedId(*m_trademark);
    f.description = selectedId(*m_description);
    return f;
}

void TDlgChoiceStoka::refresh() {
    const db::SqlFilter where = filter().where();
    try {
        // When rows come back and no row is current, the first row's Name cell becomes current.
        // Any current index that is already there is kept.
        m_model->setQuery(StockChoiceSelect + where.where(), where.params());
        if (m_model->rowCount() && !m_grid->view().currentIndex().isValid())
            m_grid->view().setCurrentIndex(m_model->index(0, Name));
    } catch (const std::exception& e) {
        // A failed query is shown through the prompter and is not thrown on, so a typing handler
        // never fails.
        m_context.prompter.message(e.what());
    }
    // This runs outside the try block, so the Id column is hidden even when the query fails.
    m_grid->view().setColumnHidden(Id, true);
}

std::optional<int> TDlgChoiceStoka::choose(int kind) {
    // For kind 1 the "Тип" list is locked on goods. Its signal is blocked, so the single explicit
    // refresh is the only read. For any other kind the list is enabled and keeps its last choice.
    m_kind->setEnabled(kind != 1);
    if (kind == 1) {
        const QSignalBlocker quiet(m_kind);
        m_kind->setCurrentIndex(1);
        refresh();
    }
    m_name->setFocus();
    // A rejected dialog returns nullopt. An accepted one normally has an id, because pick accepts
    // only when currentId is set.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return currentId();
}

std::optional<int> TDlgChoiceStoka::currentId() const {
    const QModelIndex current = m_grid->view().currentIndex();
    // A current index can lie past the rows of a smaller result, so the row is checked against
    // rowCount as well as for validity.
    if (!current.isValid() || current.row() >= m_model->rowCount()) return std::nullopt;
    return m_model->value(current.row(), Id).asInt32();
}

db::Value TDlgChoiceStoka::currentValue(const char* column) const {
    const auto id = currentId();
    if (!id) return {};
    // The row's recipe flag goes to stockItemValue together with the id.
    const db::Value recipe = m_model->value(m_grid->view().currentIndex().row(), Recipe);
    return stockItemValue(m_context.tr, column, *id, recipe);
}

void TDlgChoiceStoka::pick() {
    if (currentId()) accept();
}

void TDlgChoiceStoka::viewCurrent() {
    const auto id = currentId();
    if (!id) return;
    const bool recipe = m_model->value(m_grid->view().currentIndex().row(), Recipe).asInt32() != 0;
    // openItemCard returns true only after a save, and only then is the list read again to show
    // the changed values.
    if (openItemCard(m_context, *id, recipe, this)) refresh();
}

bool TDlgChoiceStoka::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Up, Down, PageUp and PageDown in the name box move the focus to the grid and resend the same
    // event there, so the first press already moves the row.
    if (watched == m_name && movesInTheList(key->key()) && key->key() != Qt::Key_Home &&
        key->key() != Qt::Key_End) {
        m_grid->view().setFocus();
        QApplication::sendEvent(&m_grid->view(), key);
        return true;
    }
    if (watched == &m_grid->view()) {
        // Enter or Return in the grid picks the current row. guarded reports a failure instead of
        // letting it leave the filter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            guarded(m_context.prompter, [this] { pick(); });
            return true;
        }
        // Returning false leaves Escape and the list moves to the view's normal handling. Escape
        // in a QDialog rejects it.
        if (key->key() == Qt::Key_Escape || movesInTheList(key->key())) return false;
        // Any other key continues the name.
        m_name->setFocus();
        // For example, typing "a" while in the grid appends "a" to the name filter. That fires
        // textChanged and reads the list again.
        QApplication::sendEvent(m_name, key);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora::backoffice
