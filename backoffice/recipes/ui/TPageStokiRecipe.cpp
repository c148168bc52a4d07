/*
 * The recipes' list page: a group tree, PLU and name boxes and a grid over a query model whose
 * last column is a hidden id. Every filter box change, tree click, button or key ends in refresh,
 * which copies the boxes into m_filter, rebuilds the query from recipeListWhere and refills the
 * footer's average mark-up. A card is opened through m_runCard, either on the current row's id or
 * on no id for a new recipe. The list is read again when the card was accepted or a new recipe was
 * saved. Errors from the query, the card and the export are shown through the prompter, and the
 * page stays open.
 */
#include "backoffice/recipes/ui/TPageStokiRecipe.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "backoffice/base/core/GroupTree.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"

namespace velmora::recipes {

namespace {

// Index of FLD_ID, the eighth model column. It is hidden in the grid, read by currentId and used
// to size the footer, so it must follow the column list below.
constexpr int IdColumn = 7;
const QColor RecipeColour(0, 128, 0);

// The recipes' rows, drawn green as recipes are everywhere.
class RecipeListModel : public components::QueryModel {
public:
    using QueryModel::QueryModel;
    // Every valid cell gets the green foreground. All other roles are answered by the query model
    // unchanged.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ForegroundRole && index.isValid()) return RecipeColour;
        return QueryModel::data(index, role);
    }
};

} // namespace

TPageStokiRecipe::TPageStokiRecipe(db::Transaction& trans, backoffice::Prompter& prompter,
                                   RecipeCardSettings settings, ChooseStock choose, QWidget* parent)
    : QWidget(parent), m_tr(trans), m_prompter(prompter), m_settings(settings), m_choose(std::move(choose)),
      m_runCard([](TDlgCartonRecipe& card) { return card.exec(); }) {
    m_tree = new QTreeWidget;
    m_tree->setObjectName("groups");
    m_tree->setHeaderHidden(true);
    m_plu = new QLineEdit;
    m_plu->setObjectName("plu");
    m_name = new QLineEdit;
    m_name->setObjectName("name");
    m_anywhere = new QCheckBox(tr("Наименование"));
    m_anywhere->setObjectName("nameAnywhere");
    m_grid = new components::DataGrid;
    m_grid->setTitle(tr("Рецепти"));
    // The column order matters: footer index 5 is "Надц." and index 7 is the id.
    m_model = new RecipeListModel(trans,
                                  {{tr("Код"), "FLD_PLU"},
                                   {tr("Наименование"), "FLD_NAME"},
                                   {QString(), "FLD_RECIPE_END"},
                                   {tr("База"), "FLD_BASE", 2},
                                   {tr("Себест."), "FLD_DOST_PR", 3},
                                   {tr("Надц."), "FLD_NADC", 2},
                                   {tr("Пр. цена"), "FLD_SELL_PR", 3},
                                   {QString(), "FLD_ID"}},
                                  this);
    // A failed read is shown as a message instead of reaching the caller.
    connect(m_model, &components::QueryModel::readFailed, this,
            [this](const QString& message) { m_prompter.message(message.toStdString()); });
    m_grid->setModel(m_model);
    m_grid->view().setColumnHidden(IdColumn, true);

    // Each keystroke in either box, and each toggle of the check box, runs the query again.
    connect(m_plu, &QLineEdit::textChanged, this, guard(m_prompter, this, &TPageStokiRecipe::refresh));
    connect(m_name, &QLineEdit::textChanged, this, guard(m_prompter, this, &TPageStokiRecipe::refresh));
    connect(m_anywhere, &QCheckBox::toggled, this, guard(m_prompter, this, &TPageStokiRecipe::refresh));
    // UserRole holds the id. An item whose parent has a parent sits two levels under the root, so
    // it is a subgroup: its id goes to subgroup and group is cleared. The root (id 0) and groups
    // set group only, so clicking the root sets both to 0 and lists all recipes.
    connect(m_tree, &QTreeWidget::itemClicked, this, guard(m_prompter, [this](QTreeWidgetItem* item, int) {
                const int id = item->data(0, Qt::UserRole).toInt();
                const bool subgroup = item->parent() && item->parent()->parent();
                m_filter.group = subgroup ? 0 : id;
                m_filter.subgroup = subgroup ? id : 0;
                refresh();
            }));
    connect(&m_grid->view(), &QTableView::doubleClicked, this,
            guard(m_prompter, this, &TPageStokiRecipe::openCurrent));

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("Код")));
    bar->addWidget(m_plu);
    bar->addWidget(m_name, 1);
    bar->addWidget(m_anywhere);
    addPageButtons(*bar, *this, m_prompter,
                   {{"filter", tr("Филтър"), [] {}}, // the recipes have no filter dialog of their own
                    {"search", tr("Търси"), [this] { refresh(); }},
                    {"new", tr("Нова"), [this] { addNew(); }},
                    {"print", tr("Печат"), [this] { print(); }},
                    {"export", tr("E"), [this] { exportList(); }}});

    auto* right = new QVBoxLayout;
    right->addLayout(bar);
    right->addWidget(m_grid, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(right, 1);

    // F3 opens the current row's card.
    addPageKeys(*this, m_prompter,
                {{Qt::Key_F3, [this] { openCurrent(); }},
                 {Qt::Key_F4, [] {}}, // taken here, so that nothing behind the page acts on it
                 {Qt::Key_F5, [this] { refresh(); }},
                 {Qt::Key_F6, [this] { clearFilters(); }},
                 {Qt::Key_F7, [this] { print(); }}});

    // The tree is built once, here; later refreshes do not reread the groups.
    fillTree();
    // Column 0 is the PLU.
    m_grid->view().horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder); // by PLU
    refresh();
}

TPageStokiRecipe::~TPageStokiRecipe() = default;

// Builds the root "all groups" with id 0, then the children of 0 as groups and their children as
// subgroups. Only two levels under the root are read.
void TPageStokiRecipe::fillTree() {
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {tr("Всички групи")});
    root->setData(0, Qt::UserRole, 0);
    const backoffice::GroupTree groups(m_tr);
    for (const backoffice::GroupNode& group : groups.children(0)) {
        auto* item = new QTreeWidgetItem(root, {QString::fromStdString(group.name)});
        item->setData(0, Qt::UserRole, group.id);
        for (const backoffice::GroupNode& subgroup : groups.children(group.id))
            (new QTreeWidgetItem(item, {QString::fromStdString(subgroup.name)}))
                ->setData(0, Qt::UserRole, subgroup.id);
    }
    root->setExpanded(true);
}

// Group and subgroup are not read here; they stay as the last tree click or clearFilters left
// them.
void TPageStokiRecipe::refresh() {
    m_filter.plu = m_plu->text().toStdString();
    m_filter.name = m_name->text().toStdString();
    m_filter.nameAnywhere = m_anywhere->isChecked();
    const db::SqlFilter where = recipeListWhere(m_filter);
    try {
        m_model->setQuery(recipeListSelect() + where.where(), where.params());
        // One text per column (eight). Only index 5, the mark-up column, is filled: the average
        // mark-up under the same filter, with 2 decimals.
        std::vector<QString> footer(IdColumn + 1);
        footer[5] = QString::fromStdString(averageMarkup(m_tr, m_filter).toString(2));
        m_grid->setFooterTexts(footer);
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
}

// Signals are blocked so clearing the three boxes does not run refresh three times. The single
// refresh at the end sees everything cleared.
void TPageStokiRecipe::clearFilters() {
    {
        const QSignalBlocker quietPlu(m_plu), quietName(m_name), quietCheck(m_anywhere);
        m_plu->clear();
        m_name->clear();
        m_anywhere->setChecked(false);
    }
    m_filter.group = m_filter.subgroup = 0;
    // Puts the tree selection back on the root, matching group and subgroup 0.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    refresh();
}

// With no current cell there is no id, and openCurrent does nothing.
std::optional<int> TPageStokiRecipe::currentId() const {
    const QModelIndex current = m_grid->view().currentIndex();
    if (!current.isValid()) return std::nullopt;
    return m_model->value(current.row(), IdColumn).asInt32();
}

void TPageStokiRecipe::runCard(std::optional<int> recipeId) {
    int result = QDialog::Rejected;
    bool savedNew = false;
    // Building the card sits inside the try as well, so a failure to load it is shown like one
    // raised while it is open.
    try {
        TDlgCartonRecipe card(m_tr, m_prompter, m_settings, m_choose, recipeId, this);
        result = m_runCard(card);
        // A new recipe whose card is no longer new was saved at least once. The list must show it
        // even if the card then closed with Cancel.
        savedNew = !recipeId && !card.card().isNew();
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
    if (result == QDialog::Accepted || savedNew) refresh();
    setFocus();
}

void TPageStokiRecipe::openCurrent() {
    if (const auto id = currentId()) runCard(id);
}

void TPageStokiRecipe::addNew() {
    runCard(std::nullopt);
}

void TPageStokiRecipe::print() {
    m_grid->printPreview();
}

// A failed export is only told; the page is left as it was.
void TPageStokiRecipe::exportList() {
    try {
        m_grid->exportWithDialog("recipe");
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
}

} // namespace velmora::recipes
