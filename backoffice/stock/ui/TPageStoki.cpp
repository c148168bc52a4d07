/*
 * Shows the goods list: a group tree on the left, a filter bar and a grid on the right. Every
 * filter edit, every tree click and the filter dialog's searched signal call refresh. refresh
 * builds a StockListFilter, including the dialog's kept details, reloads the model from
 * StockListSelect plus the where clause, and fills the footer from stockTotals under the same
 * filter. F3 or a double click opens the current item's card, F5 reads again, F6 clears the
 * filters and F7 prints. Tree nodes carry their id in Qt::UserRole and their depth in LevelRole,
 * and filter() reads both.
 */
#include "backoffice/stock/ui/TPageStoki.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "backoffice/base/core/GroupTree.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/stock/ui/TDlgCartonStoka.h"
#include "backoffice/stock/ui/TDlgFilterStoki.h"
#include "components/DataGrid.h"

namespace velmora::backoffice {

namespace {

// The order of the model's columns. The footer list in refresh has one entry per column (10 in
// all), and Recipe and Id are hidden but read when a card opens.
enum ListColumn { Plu, Name, Measure, Quantity, DeliveryPrice, Markup, SalePrice, Sum, Recipe, Id };

// The depth of a tree node: 0 for the root, 1 for a group, 2 for a subgroup.
constexpr int LevelRole = Qt::UserRole + 1;

} // namespace

TPageStoki::TPageStoki(const StockContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter;
    layout->addWidget(splitter);
    m_tree = new QTreeWidget;
    m_tree->setObjectName("groupTree");
    m_tree->setHeaderHidden(true);
    splitter->addWidget(m_tree);

    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    auto* bar = new QHBoxLayout;
    const auto edit = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        bar->addWidget(new QLabel(caption));
        bar->addWidget(e);
        return e;
    };
    m_plu = edit("plu", tr("Код"));
    m_name = edit("name", tr("Име"));
    m_nameContains = new QCheckBox(tr("Наименование"));
    bar->addWidget(m_nameContains);
    m_comparison = new QComboBox;
    m_comparison->setObjectName("comparison");
    // Entries are added in the order of quantityComparisons, because filter() casts the combo
    // index straight to StockListFilter::Comparison.
    for (const std::string& entry : quantityComparisons())
        m_comparison->addItem(QString::fromStdString(entry));
    bar->addWidget(new QLabel(tr("Количество")));
    bar->addWidget(m_comparison);
    m_quantity = new QLineEdit("0");
    m_quantity->setObjectName("quantity");
    // A quantity with at most 3 decimals; letters are not taken.
    m_quantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,12}([.,][0-9]{0,3})?"), m_quantity));
    bar->addWidget(m_quantity);
    addPageButtons(*bar, *this, m_context.prompter,
                   {{"filter", tr("Филтър"), [this] { m_filterDialog->show(); }},
                    {"search", tr("Търси"), [this] { refresh(); }},
                    {"new", tr("Нова"), [this] { addNew(); }},
                    {"print", tr("Печат"), [this] { print(); }},
                    {"export", tr("E"), [this] { m_grid->exportWithDialog("stoki"); }}});
    column->addLayout(bar);

    m_grid = new components::DataGrid;
    // q sets the decimals of quantity and delivery price; lv sets those of markup, sale price and
    // sum.
    const int q = m_context.roundQuan, lv = m_context.roundLv;
    m_model = new ColouredQueryModel(
        m_context.tr,
        {{tr("Код"), "FLD_PLU"},
         {tr("Наименование"), "FLD_NAME"},
         {tr("Мярка"), "MEASURE"},
         {tr("Количество"), "FLD_QUAN", q},
         {tr("Дост. цена"), "FLD_DOST_PR", q},
         {tr("Надц."), "FLD_NADC", lv},
         {tr("Пр. цена"), "FLD_SELL_PR", lv},
         {tr("Сума"), "SUMA", lv},
         {"", "FLD_RECIPE"},
         {"", "FLD_ID"}},
        [](const ColouredQueryModel& model, int row) -> std::optional<QColor> {
            // Colours by quantity alone; the recipe flag is always passed as false here.
            return stockRowColour(false, model.value(row, Quantity).asDecimal(), false);
        },
        {}, this);
    m_grid->setModel(m_model);
    m_grid->setTitle(tr("Опис на стоки"));
    m_grid->setDated(true);
    column->addWidget(m_grid, 1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);

    // Created once and parented to the page, so its choices survive between showings and feed
    // every refresh.
    m_filterDialog = new TDlgFilterStoki(m_context.tr, this);
    connect(m_filterDialog, &TDlgFilterStoki::searched, this,
            guard(m_context.prompter, this, &TPageStoki::refresh));
    // Each keystroke in these boxes reads the list again.
    for (QLineEdit* e : {m_plu, m_name, m_quantity})
        connect(e, &QLineEdit::textChanged, this, guard(m_context.prompter, this, &TPageStoki::refresh));
    connect(m_nameContains, &QCheckBox::toggled, this, guard(m_context.prompter, this, &TPageStoki::refresh));
    connect(m_comparison, &QComboBox::currentIndexChanged, this,
            guard(m_context.prompter, this, &TPageStoki::refresh));
    connect(m_tree, &QTreeWidget::itemClicked, this, guard(m_context.prompter, this, &TPageStoki::refresh));
    connect(&m_grid->view(), &QTableView::doubleClicked, this,
            guard(m_context.prompter, this, &TPageStoki::openCurrent));

    addPageKeys(*this, m_context.prompter,
                {{Qt::Key_F3, [this] { openCurrent(); }},
                 {Qt::Key_F5, [this] { refresh(); }},
                 {Qt::Key_F6, [this] { clearFilters(); }},
                 {Qt::Key_F7, [this] { print(); }}});

    // Focus given to the page lands on the grid, so the page keys and list moves work at once.
    setFocusProxy(&m_grid->view());
    fillTree();
    m_model->sort(Plu);
    refresh();
}

TPageStoki::~TPageStoki() = default;

void TPageStoki::fillTree() {
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {tr("Всички групи")});
    // The root carries id 0 at level 0, so selecting it restricts neither group nor subgroup.
    root->setData(0, Qt::UserRole, 0);
    root->setData(0, LevelRole, 0);
    const GroupTree groups(m_context.tr);
    // Builds two levels only: the top groups under id 0, then each group's subgroups.
    for (const GroupNode& group : groups.children(0)) {
        auto* node = new QTreeWidgetItem(root, {QString::fromStdString(group.name)});
        node->setData(0, Qt::UserRole, group.id);
        node->setData(0, LevelRole, 1);
        for (const GroupNode& subgroup : groups.children(group.id)) {
            auto* leaf = new QTreeWidgetItem(node, {QString::fromStdString(subgroup.name)});
            leaf->setData(0, Qt::UserRole, subgroup.id);
            leaf->setData(0, LevelRole, 2);
        }
    }
    root->setExpanded(true);
}

StockListFilter TPageStoki::filter() const {
    StockListFilter f;
    f.plu = m_plu->text().toStdString();
    f.name = m_name->text().toStdString();
    f.nameContains = m_nameContains->isChecked();
    // The max guards against -1 when no entry is selected, which falls back to the first
    // comparison.
    f.comparison = static_cast<StockListFilter::Comparison>(std::max(0, m_comparison->currentIndex()));
    // A value that is not a number compares with 0, as an empty box does.
    f.quantity = common::Decimal::parse(m_quantity->text().toStdString()).value_or(common::Decimal());
    // With no current node, as after clearFilters, the list is not limited to any group.
    if (const QTreeWidgetItem* node = m_tree->currentItem()) {
        const int id = node->data(0, Qt::UserRole).toInt();
        const int level = node->data(0, LevelRole).toInt();
        if (level == 1)
            f.group = id;
        else if (level == 2)
            f.subgroup = id;
    }
    f.details = m_filterDialog->filter();
    return f;
}

void TPageStoki::refresh() {
    const StockListFilter f = filter();
    const db::SqlFilter where = f.where();
    try {
        m_model->setQuery(StockListSelect + where.where(), where.params());
        // The totals use the same filter as the list, so the footer sums match the rows shown.
        const StockTotals totals = stockTotals(m_context.tr, f);
        const auto money = [this](const common::Decimal& value) {
            return QString::fromStdString(value.toString(m_context.roundLv));
        };
        // Delivery value goes under "Дост. цена" (index 4), average markup under "Надц." (5) and
        // sale value under "Сума" (7).
        m_grid->setFooterTexts({"", "", "", "", money(totals.deliveryValue), money(totals.averageMarkup), "",
                                money(totals.saleValue), "", ""});
    } catch (const std::exception& e) {
        m_context.prompter.message(e.what());
    }
    // These run outside the try block, so the columns are hidden and a row is selected even after
    // a failed query.
    m_grid->view().setColumnHidden(Recipe, true);
    m_grid->view().setColumnHidden(Id, true);
    if (m_model->rowCount() && !m_grid->view().currentIndex().isValid())
        m_grid->view().setCurrentIndex(m_model->index(0, Plu));
}

void TPageStoki::clearFilters() {
    // Signals are blocked so that the six resets do not each trigger a read. They are unblocked
    // before the single refresh at the end.
    for (QObject* quiet :
         std::initializer_list<QObject*>{m_plu, m_name, m_quantity, m_nameContains, m_comparison, m_tree})
        quiet->blockSignals(true);
    m_plu->clear();
    m_name->clear();
    m_nameContains->setChecked(false);
    m_comparison->setCurrentIndex(0);
    m_quantity->setText("0");
    m_tree->setCurrentItem(nullptr);
    for (QObject* quiet :
         std::initializer_list<QObject*>{m_plu, m_name, m_quantity, m_nameContains, m_comparison, m_tree})
        quiet->blockSignals(false);
    m_filterDialog->clear();
    refresh();
}

void TPageStoki::openCurrent() {
    const QModelIndex current = m_grid->view().currentIndex();
    // A missing current row, or one past the rows of the last result, opens nothing.
    if (!current.isValid() || current.row() >= m_model->rowCount()) return;
    if (openItemCard(m_context, m_model->value(current.row(), Id).asInt32(),
                     m_model->value(current.row(), Recipe).asInt32() != 0, this))
        refresh();
    // Gives the keyboard back to the grid through the focus proxy once the card closes.
    setFocus();
}

void TPageStoki::addNew() {
    // With no id the card opens in new mode. The result of exec is not checked, so the list is
    // read again every time the card closes.
    TDlgCartonStoka card(m_context, std::nullopt, this);
    card.exec();
    refresh();
    setFocus();
}

void TPageStoki::print() {
    m_grid->printPreview();
}

} // namespace velmora::backoffice
