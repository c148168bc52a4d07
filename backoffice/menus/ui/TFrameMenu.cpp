/*
 * Lists one menu's lines in a DataGrid through a query model, with a menu choice and a filter bar
 * above it. Each change of filter or menu calls refresh, which rebuilds the query from a
 * MenuLineFilter and hides the two trailing columns. Adding and editing run TDlgEditMenu through
 * runEditor and refresh afterwards. New and copied menus are created through the menu book
 * functions, and the menu choice is then refilled with the new menu selected. Signal handlers are
 * wrapped by guard, so their exceptions reach the prompter.
 */
#include "backoffice/menus/ui/TFrameMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/base/core/ChoiceLists.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/menus/core/MenuBook.h"
#include "common/DateTime.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"

namespace velmora::backoffice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The list's columns: code, name, price; the stock item and the line's number hidden after them.
constexpr int StockColumn = 3;
// These indices must match the column order given to the model and the column order of
// MenuLinesSelect.
constexpr int IdColumn = 4;

// A menu's lines as the grid shows them: a line that sells no stock item is written in red.
class MenuLinesModel : public components::QueryModel {
public:
    MenuLinesModel(db::Transaction& tr, QObject* parent)
        : QueryModel(tr,
                     {{QObject::tr("Код"), "FLD_PLU"},
                      {QObject::tr("Наименование"), "FLD_NAME"},
                      {QObject::tr("Цена"), "FLD_SELL_PR1", 2},
                      {"", "FLD_STOCK_ID"},
                      {"", "FLD_ID"}},
                     parent) {}

    QVariant data(const QModelIndex& index, int role) const override {
        // The stock number is read from the model's values, not from the view, so it works while
        // the column is hidden; 0 colours the whole row.
        if (role == Qt::ForegroundRole && index.isValid() && value(index.row(), StockColumn).asInt64() == 0)
            return QColor(Qt::red);
        return QueryModel::data(index, role);
    }
};

} // namespace

TFrameMenu::TFrameMenu(db::Transaction& trans, Prompter& prompter, int pluLength, int userId,
                       StockChoice chooseStock, QWidget* parent)
    : QWidget(parent), m_tr(trans), m_prompter(prompter), m_pluLength(pluLength), m_userId(userId),
      m_chooseStock(std::move(chooseStock)), m_menus(new QComboBox(this)), m_plu(new QLineEdit(this)),
      m_name(new QLineEdit(this)), m_anywhere(new QCheckBox(tr("Наименование"), this)),
      m_grid(new components::DataGrid(this)), m_model(new MenuLinesModel(trans, this)) {
    setObjectName("TFrameMenu");
    // Cancel gives nothing; an empty name is passed on and refused by createMenu or copyMenu.
    m_askName = [this](const QString& title, const QString& proposed) -> std::optional<std::string> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, title, tr("Име на менюто:"), QLineEdit::Normal, proposed, &ok);
        return ok ? std::optional(name.toStdString()) : std::nullopt;
    };
    m_menus->setObjectName("menu");
    m_plu->setObjectName("pluFilter");
    m_plu->setMaxLength(pluLength);
    m_name->setObjectName("nameFilter");
    m_anywhere->setObjectName("anywhere");
    // A failing query is told through the prompter instead of being thrown.
    connect(m_model, &components::QueryModel::readFailed, this,
            [this](const QString& message) { m_prompter.message(message.toStdString()); });
    m_grid->setModel(m_model);
    m_grid->setTitle(tr("Меню"));
    m_grid->setDated(true);
    // The name takes the room a long menu line needs; code and price keep their widths.
    m_grid->view().horizontalHeader()->setStretchLastSection(false);
    m_grid->view().horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(&m_grid->view(), &QTableView::doubleClicked, this, guard(m_prompter, [this] { editCurrent(); }));

    auto* menuBar = new QHBoxLayout;
    menuBar->addWidget(new QLabel(tr("Меню:"), this));
    menuBar->addWidget(m_menus, 1);
    addPageButtons(*menuBar, *this, m_prompter,
                   {{"newMenu", tr("Ново меню"), [this] { newMenu(); }},
                    {"copyMenu", tr("Копие"), [this] { copyMenu(); }}});
    auto* workMenu =
        new QLabel(tr("Касите продават от менюто с номера, зададен в WorkMenu на tillo.ini."), this);
    workMenu->setObjectName("workMenuHint");

    auto* filterBar = new QHBoxLayout;
    filterBar->addWidget(new QLabel(tr("Код"), this));
    filterBar->addWidget(m_plu);
    filterBar->addWidget(m_name, 1);
    filterBar->addWidget(m_anywhere);
    addPageButtons(*filterBar, *this, m_prompter,
                   {{"delete", tr("Изтриване"), [this] { deleteCurrent(); }},
                    {"new", tr("Нова"), [this] { addNew(); }},
                    {"print", tr("Печат"), [this] { m_grid->printPreview(); }},
                    {"export", tr("E"), [this] { m_grid->exportWithDialog("Menu"); }}});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(menuBar);
    layout->addWidget(workMenu);
    layout->addLayout(filterBar);
    layout->addWidget(m_grid, 1);

    const auto refreshing = [this] { refresh(); };
    connect(m_plu, &QLineEdit::textChanged, this, guard(m_prompter, refreshing));
    connect(m_name, &QLineEdit::textChanged, this, guard(m_prompter, refreshing));
    connect(m_anywhere, &QCheckBox::toggled, this, guard(m_prompter, refreshing));
    // fillMenus selects the first menu and refreshes once; the index signal is connected only
    // afterwards.
    fillMenus();
    m_grid->view().sortByColumn(0, Qt::AscendingOrder); // by code until a title is clicked
    connect(m_menus, &QComboBox::currentIndexChanged, this, guard(m_prompter, refreshing));
}

TFrameMenu::~TFrameMenu() = default;

void TFrameMenu::fillMenus(std::optional<int> selected) {
    // The blocker keeps clear, addItem and setCurrentIndex from firing currentIndexChanged, so the
    // lines are read once, by the refresh at the end.
    const QSignalBlocker quiet(m_menus);
    m_menus->clear();
    for (const ChoiceRow& menu : choiceRows(m_tr, ChoiceList::Menus))
        m_menus->addItem(QString("%1 - %2").arg(menu.id).arg(text(menu.text)), menu.id);
    // A selected menu that is gone gives -1 and falls back to the first; with no menus at all the
    // combo stays at -1 and menuId() gives nothing.
    const int index = selected ? m_menus->findData(*selected) : 0;
    m_menus->setCurrentIndex(index >= 0 ? index : 0);
    refresh();
}

std::optional<int> TFrameMenu::menuId() const {
    if (m_menus->currentIndex() < 0) return std::nullopt;
    return m_menus->currentData().toInt();
}

void TFrameMenu::refresh() {
    // Without a menu the list stays empty.
    const MenuLineFilter filter{menuId().value_or(0), m_plu->text().toStdString(),
                                m_name->text().toStdString(), m_anywhere->isChecked()};
    const db::SqlFilter conditions = filter.conditions();
    // The WHERE clause and its parameters from the filter are appended to the fixed select,
    // replacing the whole query each time.
    m_model->setQuery(std::string(MenuLinesSelect) + conditions.where(), conditions.params());
    m_grid->view().setColumnHidden(StockColumn, true);
    m_grid->view().setColumnHidden(IdColumn, true);
}

std::optional<int> TFrameMenu::currentLineId() const {
    const QModelIndex current = m_grid->view().currentIndex();
    // No current cell or an empty list gives nothing; otherwise the number comes from the hidden
    // last column of the current row.
    if (!current.isValid() || m_model->rowCount() == 0) return std::nullopt;
    return m_model->value(current.row(), IdColumn).asInt32();
}

void TFrameMenu::runEditor(std::optional<int> lineId) {
    // A line another session deleted meanwhile cannot be opened: the list shows it gone.
    guarded(m_prompter, [&] {
        // Built inside guarded so a line that cannot be loaded is told; the list is refreshed and
        // focus returned to the frame for its keys either way.
        TDlgEditMenu editor(m_tr, m_prompter, *menuId(), lineId, m_pluLength, m_userId, m_chooseStock, this);
        editor.exec();
    });
    refresh();
    setFocus();
}

void TFrameMenu::addNew() {
    // Without a menu there is nowhere to add a line.
    if (!menuId()) {
        m_prompter.message("Изберете меню.");
        return;
    }
    runEditor(std::nullopt);
}

void TFrameMenu::editCurrent() {
    // Nothing happens without a current line.
    if (const auto id = currentLineId()) runEditor(id);
}

void TFrameMenu::deleteCurrent() {
    const auto id = currentLineId();
    if (!id) return;
    try {
        // On failure the list is still refreshed, so a line already gone disappears, and the error
        // is passed on to the caller.
        deleteMenuLine(m_tr, *menuId(), *id);
    } catch (...) {
        refresh();
        throw;
    }
    refresh();
}

void TFrameMenu::clearFilters() {
    {
        // The blockers stop three separate refreshes; one refresh runs after all three are
        // cleared.
        const QSignalBlocker a(m_plu), b(m_name), c(m_anywhere);
        m_plu->clear();
        m_name->clear();
        m_anywhere->setChecked(false);
    }
    refresh();
}

void TFrameMenu::newMenu() {
    const auto name = m_askName(tr("Ново меню"), QString());
    // The new menu's number is given to fillMenus so it becomes the one shown; a cancelled name
    // does nothing.
    if (name) fillMenus(createMenu(m_tr, *name, m_userId));
}

void TFrameMenu::copyMenu() {
    const auto from = menuId();
    if (!from) {
        m_prompter.message("Изберете меню.");
        return;
    }
    // The combo shows "number - name", so section 1 is the name: "3 - Summer" proposes "Summer
    // (копие)".
    const QString original = m_menus->currentText().section(" - ", 1);
    const auto name = m_askName(tr("Копие на меню"), tr("%1 (копие)").arg(original));
    // Qualified because this member function hides the free copyMenu.
    if (name) fillMenus(backoffice::copyMenu(m_tr, *from, *name, m_userId));
}

void TFrameMenu::keyPressEvent(QKeyEvent* event) {
    const std::vector<PageKey> keys{
        {Qt::Key_F3, [this] { editCurrent(); }},
        {Qt::Key_F4, [] {}}, // taken by the program; nothing here
        {Qt::Key_F5, [this] { refresh(); }},
        {Qt::Key_F6, [this] { clearFilters(); }},
        {Qt::Key_F7, [this] { m_grid->printPreview(); }},
    };
    // Keys that runPageKey does not handle go to the default handling; handled ones are accepted
    // here.
    if (!runPageKey(*event, m_prompter, keys)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace velmora::backoffice
