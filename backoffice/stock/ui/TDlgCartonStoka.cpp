/*
 * Shows one stock item on top of StockCard. The constructor opens the card (edit or new), builds
 * the widgets into m_controls keyed by column name, fills the lists, shows the card's values and
 * loads the vendor and movement tabs. Number boxes are handed to the card when their editing ends,
 * through take, which shows a refusal, restores the box and refreshes the coupled prices. Save
 * then hands over the PLU, the name, the list ids and any number box not taken yet, and saves;
 * Cancel discards the card's pending work. openItemCard sends recipes to the context's callback
 * and goods to this dialog.
 */
#include "backoffice/stock/ui/TDlgCartonStoka.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include <algorithm>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/base/core/GroupTree.h"
#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/StoredTextValidator.h"
#include "backoffice/base/ui/MasterPage.h"
#include "backoffice/stock/core/StockFilter.h"
#include "components/DataGrid.h"
#include "db/Error.h"

namespace velmora::backoffice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Each of these is created by addEdit and later cast to QLineEdit, and each is taken on
// editingFinished.
const char* const numberColumns[] = {"FLD_BQUAN",    "FLD_BSUMA",        "FLD_DOST_MIN",
                                     "FLD_DOST_MAX", "FLD_DOST_REQUEST", "FLD_DOST_PR",
                                     "FLD_NADC",     "FLD_SELL_PR",      "FLD_MAX_DSC"};
// Shown as labels: the first five in the quantities box, FLD_AVR_PRICE in the prices box.
const char* const shownColumns[] = {"FLD_QUAN",  "FLD_DQUAN",   "FLD_SQUAN",
                                    "FLD_RQUAN", "FLD_SCRQUAN", "FLD_AVR_PRICE"};

// Movement kinds as REP_STOCK_MOVE gives them: delivery, sales invoice, stock count, scrap, register sale.
const QColor movementColours[] = {{128, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 128, 0}, {128, 0, 128}};

// The entries of the card's lists (no "..." entry): ids and names.
ChoiceList listOf(const std::string& column) {
    if (column == "FLD_GROUP") return ChoiceList::Groups;
    if (column == "FLD_TRMARK") return ChoiceList::Trademarks;
    if (column == "FLD_DESCRIPT") return ChoiceList::Descriptions;
    if (column == "FLD_MEASURE") return ChoiceList::Measures;
    // Every other column falls to Stands; addListEntry returns before reaching this for a
    // subgroup.
    return ChoiceList::Stands;
}

// An item may have no group, subgroup, trademark or description: their lists start with "..." (id 0).
bool mayBeNone(const std::string& column) {
    return column != "FLD_MEASURE" && column != "FLD_STAND";
}

// The stock columns keep -1 for none, the lists 0.
void showId(QComboBox& list, int id) {
    // Example: -1 selects id 0, which is the "..." entry on lists that have one. On the measure
    // and stand lists nothing matches, and the next line picks the first entry.
    selectById(list, std::max(id, 0));
    if (list.currentIndex() < 0 && list.count() > 0)
        list.setCurrentIndex(0); // a new item: the first measure and stand
}

int idShown(const QComboBox& list) {
    const int id = selectedId(list);
    // The "..." entry (0) goes back to the card as -1.
    return id > 0 ? id : -1;
}

} // namespace

TDlgCartonStoka::TDlgCartonStoka(const StockContext& context, std::optional<int> id, QWidget* parent)
    : QDialog(parent), m_context(context), m_card(context.tr, context.pluLength, context.userId) {
    setWindowTitle(tr("Картон на стока"));
    if (id)
        m_card.open(*id);
    else
        m_card.openNew();
    build();
    loadLists();
    showValues();
    loadTabs();
}

TDlgCartonStoka::~TDlgCartonStoka() = default;

void TDlgCartonStoka::build() {
    auto* layout = new QVBoxLayout(this);
    auto* header = new QFormLayout;
    const auto addEdit = [&](const char* column, QFormLayout* form, const QString& caption) {
        auto* edit = new QLineEdit;
        edit->setObjectName(column);
        form->addRow(caption, edit);
        m_controls[column] = edit;
        return edit;
    };
    const auto addList = [&](const char* column, QFormLayout* form, const QString& caption) {
        auto* list = new QComboBox;
        list->setObjectName(column);
        list->setMaxVisibleItems(12);
        form->addRow(caption, list);
        m_controls[column] = list;
        return list;
    };
    QLineEdit* plu = addEdit("FLD_PLU", header, tr("Код"));
    // A PLU stored before the length was shortened is shown whole, so that saving keeps it.
    plu->setMaxLength(std::max<int>(m_context.pluLength, m_card.text("FLD_PLU").size()));
    // Digits only; an empty text is accepted.
    plu->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), plu));
    QLineEdit* name = addEdit("FLD_NAME", header, tr("Наименовние"));
    name->setMaxLength(64);
    refuseUnstorableText(*name, tr("Наименование"), m_context.prompter);
    QComboBox* group = addList("FLD_GROUP", header, tr("Група"));
    addList("FLD_SUBGROUP", header, tr("Подгрупа"));
    addList("FLD_TRMARK", header, tr("Търговска марка"));
    addList("FLD_DESCRIPT", header, tr("Описание"));
    layout->addLayout(header);
    // A new group refills the subgroups, and the card's stored subgroup is selected again through
    // showId.
    connect(group, &QComboBox::currentIndexChanged, this,
            guard(m_context.prompter, [this] { refillSubgroups(); }));

    m_tabs = new QTabWidget;
    auto* data = new QWidget;
    auto* grid = new QGridLayout(data);
    int boxes = 0;
    const auto box = [&](const QString& title) {
        auto* frame = new QGroupBox(title);
        auto* form = new QFormLayout(frame);
        // Example: the fourth box (boxes = 3) goes to row 1, column 0.
        grid->addWidget(frame, boxes / 3, boxes % 3); // three boxes a row
        ++boxes;
        return form;
    };
    QFormLayout* opening = box(tr("Начално салдо"));
    addEdit("FLD_BQUAN", opening, tr("Количество"));
    addEdit("FLD_BSUMA", opening, tr("Стойност"));
    QFormLayout* quantities = box(tr("Количество"));
    const QString shownCaptions[] = {tr("Налично"), tr("Доставки"), tr("Продажби"), tr("Ревизия"),
                                     tr("Брак")};
    // Labels for the first five shown columns only; the average price gets its label in the prices
    // box.
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel;
        label->setObjectName(shownColumns[i]);
        quantities->addRow(shownCaptions[i], label);
        m_controls[shownColumns[i]] = label;
    }
    QFormLayout* request = box(tr("Заявка"));
    addEdit("FLD_DOST_MIN", request, tr("Мин"));
    addEdit("FLD_DOST_MAX", request, tr("Максимално"));
    addEdit("FLD_DOST_REQUEST", request, tr("Заявка"));
    QFormLayout* lists = box(tr("Данни"));
    addList("FLD_MEASURE", lists, tr("Мерки"));
    addList("FLD_STAND", lists, tr("Щанд"));
    QFormLayout* prices = box(tr("Цени"));
    addEdit("FLD_DOST_PR", prices, tr("Доставна цена"));
    auto* average = new QLabel;
    average->setObjectName("FLD_AVR_PRICE");
    prices->addRow(tr("Средна цена"), average);
    m_controls["FLD_AVR_PRICE"] = average;
    addEdit("FLD_NADC", prices, tr("%"));
    addEdit("FLD_SELL_PR", prices, tr("Пр.цена"));
    QFormLayout* discount = box(tr("Отстъпка %"));
    addEdit("FLD_MAX_DSC", discount, tr("Max отстъпка"));
    m_tabs->addTab(data, tr("Данни"));

    m_vendors = new components::DataGrid;
    m_vendorModel = new ColouredQueryModel(
        m_context.tr,
        {{tr("Дан. номер"), "FLD_VATNUM"},
         {tr("Доставчик"), "FLD_NAME"},
         {tr("Дата"), "FLD_DATA"},
         {tr("Цена"), "FLD_PRICE", m_context.roundLv}},
        {},
        [](const ColouredQueryModel&, int row) {
            // Row 0 is record 1, which is odd and gets the darker (196, 196, 255); row 1 gets the
            // lighter.
            const bool evenRecord = (row + 1) % 2 == 0; // records are numbered from 1
            return std::optional<QColor>(evenRecord ? QColor(221, 221, 255) : QColor(196, 196, 255));
        },
        this);
    m_vendors->setModel(m_vendorModel);
    m_tabs->addTab(m_vendors, tr("Доставчици"));

    m_movement = new components::DataGrid;
    m_movementModel = new ColouredQueryModel(
        m_context.tr,
        {{tr("Контрагент"), "FNAME"},
         {tr("Дата"), "FDATA"},
         {tr("Количество"), "FQUAN", 3},
         {tr("Цена"), "FPRICE", 3},
         {"", "FTYPE"},
         {"", "FTOTALQUAN"}},
        [](const ColouredQueryModel& model, int row) -> std::optional<QColor> {
            // Column 4 is FTYPE; a kind outside 0..4 keeps the default colour.
            const auto kind = model.value(row, 4).asInt32();
            if (kind < 0 || kind > 4) return std::nullopt;
            return movementColours[kind];
        },
        {}, this);
    m_movement->setModel(m_movementModel);
    // FTYPE and FTOTALQUAN are loaded only for the colour and the footer.
    m_movement->view().setColumnHidden(4, true);
    m_movement->view().setColumnHidden(5, true);
    connect(m_movement->view().selectionModel(), &QItemSelectionModel::currentChanged, this,
            guard(m_context.prompter, [this] { showMovementTotal(); }));
    m_tabs->addTab(m_movement, tr("Движение"));
    layout->addWidget(m_tabs);

    auto* buttons = new QDialogButtonBox;
    QPushButton* save = buttons->addButton(tr("Запис"), QDialogButtonBox::AcceptRole);
    save->setObjectName("save");
    buttons->addButton(tr("Отказ"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, guard(m_context.prompter, this, &TDlgCartonStoka::save));
    connect(buttons, &QDialogButtonBox::rejected, this, guard(m_context.prompter, [this] {
                // Discarded before closing, so nothing pending of the card stays in the
                // transaction.
                m_card.discard();
                reject();
            }));
    layout->addWidget(buttons);

    // Only these four lists get the Insert handling of eventFilter.
    for (const char* column : {"FLD_GROUP", "FLD_SUBGROUP", "FLD_TRMARK", "FLD_DESCRIPT"})
        m_controls[column]->installEventFilter(this);
    // Room for a six-digit number with three decimals, plus a margin.
    const int numberWidth = fontMetrics().horizontalAdvance("999999.999") + 16;
    for (const char* column : numberColumns) {
        auto* edit = static_cast<QLineEdit*>(m_controls[column]);
        edit->setMinimumWidth(numberWidth);
        edit->setAlignment(Qt::AlignRight);
        // Each box is handed to the card as soon as its editing ends, so the coupled price updates
        // before saving.
        connect(edit, &QLineEdit::editingFinished, this,
                guard(m_context.prompter, [this, column] { take(column); }));
    }
}

void TDlgCartonStoka::loadLists() {
    for (const char* column : {"FLD_GROUP", "FLD_TRMARK", "FLD_DESCRIPT", "FLD_MEASURE", "FLD_STAND"}) {
        auto& list = *static_cast<QComboBox*>(m_controls[column]);
        fillCombo(list, choiceRows(m_context.tr, listOf(column)), mayBeNone(column));
        showId(list, m_card.value(column).asInt32());
    }
    // Subgroups come last, because they depend on the group now shown.
    refillSubgroups();
}

void TDlgCartonStoka::refillSubgroups() {
    const int group = idShown(*static_cast<QComboBox*>(m_controls["FLD_GROUP"]));
    auto& subgroups = *static_cast<QComboBox*>(m_controls["FLD_SUBGROUP"]);
    // With no group shown, the group passed is -1.
    fillCombo(subgroups, choiceRows(m_context.tr, ChoiceList::Subgroups, group), true);
    showId(subgroups, m_card.value("FLD_SUBGROUP").asInt32());
}

void TDlgCartonStoka::showValues() {
    for (const char* column : {"FLD_PLU", "FLD_NAME"})
        static_cast<QLineEdit*>(m_controls[column])->setText(text(m_card.text(column)));
    for (const char* column : numberColumns)
        static_cast<QLineEdit*>(m_controls[column])->setText(text(m_card.text(column)));
    for (const char* column : shownColumns)
        static_cast<QLabel*>(m_controls[column])->setText(text(m_card.shown(column)));
    // The opening balance is editable only for a new item, and only when EditBQuan is not set.
    const bool opening = m_card.openingBalanceEditable(m_context.editBQuan);
    for (const char* column : {"FLD_BQUAN", "FLD_BSUMA"})
        static_cast<QLineEdit*>(m_controls[column])->setReadOnly(!opening);
    // Tab 1 holds the vendors' prices; a new item has no id to query them by.
    m_tabs->setTabEnabled(1, !m_card.isNew());
}

void TDlgCartonStoka::loadTabs() {
    // A new card has no id yet, so the tabs stay empty.
    if (m_card.isNew()) return;
    m_vendorModel->setQuery(VendorPricesSelect, {m_card.id()});
    m_movementModel->setQuery(StockMovementSelect, {m_card.id()});
    showMovementTotal();
}

// The footer of "Количество" shows the running total of the movement's current row.
void TDlgCartonStoka::showMovementTotal() {
    const QModelIndex current = m_movement->view().currentIndex();
    // Skips a current index that lies beyond the rows the model holds.
    const bool shown = current.isValid() && current.row() < m_movementModel->rowCount();
    // Column 5 is FTOTALQUAN, shown with 3 decimals.
    const QString total =
        shown ? text(m_movementModel->value(current.row(), 5).asDecimal().toString(3)) : QString();
    // The total sits under the third column, the quantity.
    m_movement->setFooterTexts({"", "", total, "", "", ""});
}

bool TDlgCartonStoka::take(const std::string& column) {
    auto* edit = static_cast<QLineEdit*>(m_controls[column]);
    try {
        // A refused value leaves the card unchanged, so the box is restored below from the card's
        // last accepted text.
        m_card.setText(column, edit->text().toStdString());
    } catch (const SaveRefused& e) {
        m_context.prompter.message(e.what());
        edit->setText(text(m_card.text(column)));
        return false;
    }
    // The coupled prices follow what was typed.
    for (const char* coupled : {"FLD_NADC", "FLD_SELL_PR"})
        if (column != coupled)
            static_cast<QLineEdit*>(m_controls[coupled])->setText(text(m_card.text(coupled)));
    // Refreshed after every take, since a new item shows its delivery price as its average price.
    static_cast<QLabel*>(m_controls["FLD_AVR_PRICE"])->setText(text(m_card.shown("FLD_AVR_PRICE")));
    return true;
}

void TDlgCartonStoka::save() {
    try {
        // The text fields and the lists reach the card only here, unlike the number boxes.
        for (const char* column : {"FLD_PLU", "FLD_NAME"})
            m_card.setText(column, static_cast<QLineEdit*>(m_controls[column])->text().toStdString());
        for (const char* column :
             {"FLD_GROUP", "FLD_SUBGROUP", "FLD_TRMARK", "FLD_DESCRIPT", "FLD_MEASURE", "FLD_STAND"})
            m_card.setId(column, idShown(*static_cast<QComboBox*>(m_controls[column])));
    } catch (const SaveRefused& e) {
        m_context.prompter.message(e.what());
        return;
    }
    // Only what was typed and not taken yet: a box taken again would derive its coupled price anew.
    for (const char* column : numberColumns)
        if (static_cast<QLineEdit*>(m_controls[column])->text() != text(m_card.text(column)) && !take(column))
            return;
    // Kept beforehand, because a successful save turns a new card into an edit.
    const bool wasNew = m_card.isNew();
    try {
        m_card.save();
    } catch (const SaveConflict& e) {
        m_context.prompter.message(e.what());
        // The item was changed by another session or is gone, so the card closes.
        reject();
        return;
    } catch (const SaveRefused& e) {
        // "Съществуващ код" and the like: nothing written, the card stays open.
        m_context.prompter.message(e.what());
        static_cast<QLineEdit*>(m_controls["FLD_PLU"])->setFocus();
        return;
    } catch (const std::exception& e) {
        m_context.prompter.message(e.what());
        // Other errors close an edit, while a new item's card stays open with what was typed.
        if (!wasNew) reject();
        return;
    }
    // An edit closes as accepted, so openItemCard returns true.
    if (!wasNew) {
        accept();
        return;
    }
    // A new item stays open as the card of the item stored.
    showValues();
    loadTabs();
}

bool TDlgCartonStoka::eventFilter(QObject* watched, QEvent* event) {
    // Insert on one of the four watched lists opens an editor, and returning true consumes the
    // key.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        for (const char* column : {"FLD_GROUP", "FLD_SUBGROUP", "FLD_TRMARK", "FLD_DESCRIPT"})
            if (watched == m_controls[column]) {
                guarded(m_context.prompter, [&] { addListEntry(column); });
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// Insert in a list: the nomenclature's editor adds an entry, which the list then shows selected. A
// subgroup goes under the group selected (none: nothing happens).
void TDlgCartonStoka::addListEntry(const std::string& column) {
    auto* list = static_cast<QComboBox*>(m_controls[column]);
    const int group = idShown(*static_cast<QComboBox*>(m_controls["FLD_GROUP"]));
    if (column == "FLD_SUBGROUP" && group <= 0) return;
    const bool grouped = column == "FLD_GROUP" || column == "FLD_SUBGROUP";
    // Groups and subgroups share the groups page: placedUnder(0) makes a top-level group,
    // placedUnder(group) a subgroup of the selected group.
    const MasterTableDef& def = grouped                  ? groupsPage()
                                : column == "FLD_TRMARK" ? trademarksPage()
                                                         : descriptionsPage();
    MasterTable table(m_context.tr, def);
    MasterEditor editor(table, m_context.prompter, std::nullopt, this,
                        grouped ? GroupTree::placedUnder(column == "FLD_GROUP" ? 0 : group) : MasterRecord{});
    // On cancel, or when the editor gives no id, the list is left as it was.
    if (editor.exec() != QDialog::Accepted || !editor.id()) return;
    if (column == "FLD_SUBGROUP") {
        // Set on the card first, because refillSubgroups selects the card's stored subgroup rather
        // than the list's current one.
        m_card.setId(column, *editor.id());
        refillSubgroups();
        return;
    }
    // Refilled so the new entry exists before it is selected; a new group then refills the
    // subgroups for itself.
    fillCombo(*list, choiceRows(m_context.tr, listOf(column)), mayBeNone(column));
    showId(*list, *editor.id());
    if (column == "FLD_GROUP") refillSubgroups();
}

bool openItemCard(const StockContext& context, int id, bool recipe, QWidget* parent) {
    // A recipe with no callback set gives false.
    if (recipe) return context.openRecipe && context.openRecipe(id);
    try {
        // Opening can throw, for instance SaveConflict when the item is gone; the message is shown
        // and false returned.
        TDlgCartonStoka card(context, id, parent);
        return card.exec() == QDialog::Accepted;
    } catch (const std::exception& e) {
        context.prompter.message(e.what());
        return false;
    }
}

} // namespace velmora::backoffice
