/*
 * A Qt dialog over a RecipeCard: it opens the card, builds the header, component, note and history
 * widgets, and draws them from the card. Every edit goes to the card, and the affected widgets are
 * then redrawn from it, so the numbers shown are always the card's. The m_filling flag mutes the
 * change handlers while the dialog writes widgets itself. Price and mark-up are taken as each is
 * finished, but the other header fields reach the card only in readHeader at save. A new recipe
 * stays open after its first save and then gains its add and delete buttons, while an edit closes
 * on a successful save.
 */
#include "backoffice/recipes/ui/TDlgCartonRecipe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

#include "backoffice/base/core/GroupTree.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/StoredTextValidator.h"
#include "backoffice/base/ui/MasterPage.h"
#include "common/DateFormat.h"
#include "components/DataGrid.h"
#include "db/Error.h"

namespace velmora::recipes {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}
QString money3(const Decimal& d) {
    return text(d.toString(3));
}

// Cells are read-only unless asked; showComponents makes only the gross and both treatment cells
// editable.
QStandardItem* cell(const QString& shown, bool editable = false) {
    auto* item = new QStandardItem(shown);
    item->setEditable(editable);
    return item;
}

// Treatments: gains blue, losses red.
QColor treatmentColour(const Decimal& value) {
    // Negative values show red, zero black, and positive blue.
    if (value.isNegative()) return Qt::red;
    return value.isZero() ? QColor(Qt::black) : QColor(Qt::blue);
}

const QColor RecipeColour(0, 128, 0);

} // namespace

// The card is opened before any widget exists, and the show calls at the end draw what it loaded.
// An exception from open leaves the constructor with it.
TDlgCartonRecipe::TDlgCartonRecipe(db::Transaction& trans, backoffice::Prompter& prompter,
                                   RecipeCardSettings settings, ChooseStock choose,
                                   std::optional<int> recipeId, QWidget* parent)
    : QDialog(parent), m_tr(trans), m_prompter(prompter), m_card(trans, settings),
      m_choose(std::move(choose)) {
    setWindowTitle(tr("Рецепти"));
    if (recipeId)
        m_card.open(*recipeId);
    else
        m_card.openNew();

    m_plu = new QLineEdit;
    m_plu->setObjectName("plu");
    // The PLU is limited to the configured length and to digits only.
    m_plu->setMaxLength(settings.pluLength);
    m_plu->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_plu));
    m_name = new QLineEdit;
    m_name->setObjectName("name");
    m_name->setMaxLength(64);
    backoffice::refuseUnstorableText(*m_name, tr("Наименование"), m_prompter);
    m_group = new QComboBox;
    m_group->setObjectName("group");
    m_subgroup = new QComboBox;
    m_subgroup->setObjectName("subgroup");
    m_stand = new QComboBox;
    m_stand->setObjectName("stand");
    m_measure = new QComboBox;
    m_measure->setObjectName("measure");
    m_base = numberEdit("base");
    m_price = numberEdit("price");
    m_markUp = numberEdit("markUp");
    m_maxDiscount = numberEdit("maxDiscount");
    m_finished = new QCheckBox(tr("Завършена"));
    m_finished->setObjectName("finished");
    // Both group lists route their key presses through eventFilter, where Insert adds a group or a
    // subgroup.
    m_group->installEventFilter(this);
    m_subgroup->installEventFilter(this);
    // Picking another group refills the subgroups with none selected. This is skipped while
    // m_filling, so that showHeader's own fill keeps the header's subgroup.
    connect(m_group, &QComboBox::currentIndexChanged, this, guard(m_prompter, [this] {
                if (!m_filling) fillChoices(m_subgroup, m_card.subgroups(m_group->currentData().toInt()), -1);
            }));
    // The card derives the mark-up from the price and the price from the mark-up; the edit is
    // taken only when editing finishes.
    connect(m_price, &QLineEdit::editingFinished, this, guard(m_prompter, [this] {
                couplingTyped(m_price, RecipeNumber::SellPrice, &RecipeHeader::sellPrice,
                              &RecipeCard::setSellPrice);
            }));
    connect(m_markUp, &QLineEdit::editingFinished, this, guard(m_prompter, [this] {
                couplingTyped(m_markUp, RecipeNumber::MarkUp, &RecipeHeader::markUp, &RecipeCard::setMarkUp);
            }));

    auto* head = new QGridLayout;
    // Each caption takes an even grid column and its control the odd column after it.
    const auto place = [head](int row, int column, const QString& caption, QWidget* control) {
        head->addWidget(new QLabel(caption), row, column * 2);
        head->addWidget(control, row, column * 2 + 1);
    };
    place(0, 0, tr("Код"), m_plu);
    place(0, 1, tr("Наименовние"), m_name);
    place(1, 0, tr("Група"), m_group);
    place(1, 1, tr("Подгрупа"), m_subgroup);
    place(2, 0, tr("База"), m_base);
    place(2, 1, tr("Цена"), m_price);
    place(3, 0, tr("Надценка"), m_markUp);
    place(3, 1, tr("Щанд"), m_stand);
    place(4, 0, tr("Мярка"), m_measure);
    place(4, 1, tr("Max отстъпка"), m_maxDiscount);
    head->addWidget(m_finished, 5, 1);

    // The columns are indexed by the dialog's column constants (Gross, Treat1, Cost and so on)
    // used in showComponents and componentTyped.
    m_componentRows = new QStandardItemModel(0, ColumnCount, this);
    m_componentRows->setHorizontalHeaderLabels({tr("Код"), tr("Наименование"), tr("Мярка"), tr("Бруто"),
                                                tr("Обраб.1 %"), tr("Изход"), tr("Обраб.2 %"), tr("Нето"),
                                                tr("Цена")});
    // Every edited cell goes to componentTyped, which ignores changes made while the dialog itself
    // is filling rows.
    connect(m_componentRows, &QStandardItemModel::itemChanged, this,
            guard(m_prompter, [this](QStandardItem* item) { componentTyped(item->row(), item->column()); }));
    m_components = new components::DataGrid;
    m_components->setObjectName("components");
    m_components->setModel(m_componentRows);
    // Any key starts editing, so a number can be typed straight into a selected cell.
    m_components->view().setEditTriggers(QAbstractItemView::DoubleClicked |
                                         QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed);
    m_components->view().setSelectionBehavior(QAbstractItemView::SelectItems);

    // Seven history columns, whose footer fills only the old-weight column (index 5).
    m_historyRows = new QStandardItemModel(0, 7, this);
    m_historyRows->setHorizontalHeaderLabels({tr("Код"), tr("Наименование"), tr("Мярка"), tr("Дата"),
                                              tr("Час"), tr("Тегло Старо"), tr("Тегло Ново")});
    m_history = new components::DataGrid;
    m_history->setObjectName("history");
    m_history->setModel(m_historyRows);

    m_note = new QPlainTextEdit;
    m_note->setObjectName("note");
    auto* tabs = new QTabWidget;
    tabs->setObjectName("tabs");
    tabs->addTab(m_components, tr("Калкулация"));
    tabs->addTab(m_note, tr("Описание"));
    tabs->addTab(m_history, tr("Хронология"));

    auto* buttons = new QHBoxLayout;
    // autoDefault is off so that none of the buttons becomes the default that Enter in an edit
    // would press. Each click runs through guard with the prompter.
    const auto addButton = [&](const char* name, const QString& caption, auto run) {
        auto* button = new QPushButton(caption);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, guard(m_prompter, this, run));
        buttons->addWidget(button);
        return button;
    };
    // The add and delete buttons are kept so that showMode can hide them for a recipe not yet
    // saved.
    m_add = addButton("add", tr("Добавяне"), &TDlgCartonRecipe::addComponent);
    m_delete = addButton("delete", tr("Изтриване"), &TDlgCartonRecipe::deleteComponent);
    buttons->addStretch();
    addButton("save", tr("Запис"), &TDlgCartonRecipe::save);
    // Cancel closes without saving anything.
    addButton("cancel", tr("Отказ"), &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    resize(860, 560);

    // F4 adds a component wherever the focus is, before a list box could take it for its popup.
    auto* addKey = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(addKey, &QShortcut::activated, this, guard(m_prompter, this, &TDlgCartonRecipe::addComponent));

    showHeader();
    showComponents();
    showHistory();
    showMode();
}

TDlgCartonRecipe::~TDlgCartonRecipe() = default;

// Number boxes have no validator; their text is parsed with parseRecipeNumber when it is used.
QLineEdit* TDlgCartonRecipe::numberEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// When `selected` is not in the list, findData gives -1 and the box has no current item, which
// readHeader later reads back as -1.
void TDlgCartonRecipe::fillChoices(QComboBox* box, const std::vector<RecipeChoice>& choices, int selected) {
    box->clear();
    for (const RecipeChoice& choice : choices)
        box->addItem(text(choice.name), choice.id);
    box->setCurrentIndex(box->findData(selected));
}

// m_filling stays set throughout, so filling the group list does not trigger a subgroup refill
// that would drop the header's subgroup. Subgroups are listed only when a group is set.
void TDlgCartonRecipe::showHeader() {
    m_filling = true;
    const RecipeHeader& h = m_card.header();
    m_plu->setText(text(h.plu));
    m_name->setText(text(h.name));
    fillChoices(m_group, m_card.groups(), h.group);
    fillChoices(m_subgroup, h.group > 0 ? m_card.subgroups(h.group) : std::vector<RecipeChoice>{},
                h.subgroup);
    fillChoices(m_stand, m_card.stands(), h.stand);
    fillChoices(m_measure, m_card.measures(), h.measure);
    m_base->setText(text(formatRecipeNumber(RecipeNumber::Base, h.base)));
    m_maxDiscount->setText(text(formatRecipeNumber(RecipeNumber::MaxDiscount, h.maxDiscount)));
    m_finished->setChecked(h.finished);
    m_note->setPlainText(text(h.note));
    showPriceAndMarkUp();
    m_filling = false;
}

void TDlgCartonRecipe::showPriceAndMarkUp() {
    m_price->setText(text(formatRecipeNumber(RecipeNumber::SellPrice, m_card.header().sellPrice)));
    m_markUp->setText(text(formatRecipeNumber(RecipeNumber::MarkUp, m_card.header().markUp)));
}

void TDlgCartonRecipe::showComponents() {
    // The previous flag is restored rather than cleared, because this is also called while the
    // header is being filled.
    const bool wasFilling = std::exchange(m_filling, true);
    m_componentRows->setRowCount(0);
    for (const RecipeComponent& c : m_card.components()) {
        QList<QStandardItem*> row{cell(text(c.plu)),
                                  cell(text(c.name)),
                                  cell(text(c.measure)),
                                  cell(text(c.gross.toString(4)), true),
                                  cell(text(c.treat1.toString(3)), true),
                                  cell(text(c.out1.toString(4))),
                                  cell(text(c.treat2.toString(3)), true),
                                  cell(text(c.net.toString(4))),
                                  cell(money3(componentCost(c)))};
        for (QStandardItem* item : row)
            if (c.recipe) item->setForeground(RecipeColour);
        row[Treat1]->setForeground(treatmentColour(c.treat1));
        row[Treat2]->setForeground(treatmentColour(c.treat2));
        for (int column : {Gross, Treat1, Out1, Treat2, Net, Cost})
            row[column]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_componentRows->appendRow(row);
    }
    // The footer holds the card's totals under the gross, out, net and cost columns; the other
    // footer cells stay empty.
    const RecipeTotals t = m_card.totals();
    std::vector<QString> footer(ColumnCount);
    footer[Gross] = money3(t.gross);
    footer[Out1] = money3(t.out1);
    footer[Net] = money3(t.net);
    footer[Cost] = money3(t.cost);
    m_components->setFooterTexts(footer);
    m_filling = wasFilling;
}

// The footer sums only the old quantities. Dates use the first date format choice.
void TDlgCartonRecipe::showHistory() {
    m_historyRows->setRowCount(0);
    Decimal oldTotal;
    const std::string dateFormat(common::DataFormatChoices[0]);
    for (const RecipeHistoryRow& h : m_card.history()) {
        m_historyRows->appendRow({cell(text(h.plu)), cell(text(h.name)), cell(text(h.measure)),
                                  cell(text(common::formatDate(dateFormat, h.date))),
                                  cell(text(common::formatTime("hh:nn:ss", h.time))),
                                  cell(text(h.oldQuan.toString(4))), cell(text(h.quan.toString(4)))});
        oldTotal += h.oldQuan;
    }
    std::vector<QString> footer(7);
    footer[5] = money3(oldTotal);
    m_history->setFooterTexts(footer);
}

void TDlgCartonRecipe::showMode() {
    // A new recipe gets its components after its first save.
    m_add->setVisible(!m_card.isNew());
    m_delete->setVisible(!m_card.isNew());
}

// Insert on either group list opens the group editor and is consumed. Every other event passes on.
bool TDlgCartonRecipe::eventFilter(QObject* watched, QEvent* event) {
    const bool groupList = watched == m_group || watched == m_subgroup;
    if (groupList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        backoffice::guarded(m_prompter, [&] { addGroup(watched == m_subgroup); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDlgCartonRecipe::addGroup(bool subgroup) {
    // A group is placed under 0 and a subgroup under the current group; with no group chosen,
    // nothing opens.
    const int parent = subgroup ? m_group->currentData().toInt() : 0;
    if (subgroup && parent <= 0) return; // a subgroup needs its group first
    backoffice::GroupTree groups(m_tr);
    try {
        backoffice::MasterEditor editor(groups.rows(), m_prompter, std::nullopt, this,
                                        backoffice::GroupTree::placedUnder(parent));
        // After a cancel, or an editor that gives no id, the lists stay as they were. On success
        // the list is refilled with the new entry selected.
        if (editor.exec() != QDialog::Accepted || !editor.id()) return;
        if (subgroup) {
            fillChoices(m_subgroup, m_card.subgroups(parent), *editor.id());
        } else {
            fillChoices(m_group, m_card.groups(), *editor.id()); // its (empty) subgroups follow
        }
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
}

// Only the gross and treatment cells are editable, so every column other than Gross and Treat1 is
// taken as Treatment2.
void TDlgCartonRecipe::componentTyped(int row, int column) {
    if (m_filling) return;
    const RecipeNumber what = column == Gross    ? RecipeNumber::Gross
                              : column == Treat1 ? RecipeNumber::Treatment1
                                                 : RecipeNumber::Treatment2;
    try {
        m_card.setComponentNumber(static_cast<std::size_t>(row), what,
                                  m_componentRows->item(row, column)->text().toStdString());
    } catch (const SaveRefused& e) {
        m_prompter.message(e.what());
    }
    // The card's totals and cost may have moved, and with them the derived price or mark-up.
    showComponents(); // the row as the card holds it: the new value, or the old one after a refusal
    showPriceAndMarkUp();
}

// The typed value is passed on only when it differs from what the card holds, so leaving a box
// unchanged does not re-derive the other number from its rounded text. Both boxes are redrawn
// afterwards, including after a refusal.
void TDlgCartonRecipe::couplingTyped(QLineEdit* edit, RecipeNumber what, Decimal RecipeHeader::*held,
                                     void (RecipeCard::*take)(const Decimal&)) {
    try {
        const Decimal typed = parseRecipeNumber(what, edit->text().toStdString());
        if (typed != m_card.header().*held) (m_card.*take)(typed);
    } catch (const SaveRefused& e) {
        m_prompter.message(e.what());
    }
    showPriceAndMarkUp();
}

// All four numbers are parsed before any is stored, so a bad one changes nothing and the save
// stops with its message.
bool TDlgCartonRecipe::readHeader() {
    RecipeHeader& h = m_card.header();
    try {
        const Decimal base = parseRecipeNumber(RecipeNumber::Base, m_base->text().toStdString());
        const Decimal maxDiscount =
            parseRecipeNumber(RecipeNumber::MaxDiscount, m_maxDiscount->text().toStdString());
        const Decimal price = parseRecipeNumber(RecipeNumber::SellPrice, m_price->text().toStdString());
        const Decimal markUp = parseRecipeNumber(RecipeNumber::MarkUp, m_markUp->text().toStdString());
        h.base = base;
        h.maxDiscount = maxDiscount;
        // Whichever of the two was typed last and not yet taken.
        if (price != h.sellPrice)
            m_card.setSellPrice(price);
        else if (markUp != h.markUp)
            m_card.setMarkUp(markUp);
    } catch (const SaveRefused& e) {
        m_prompter.message(e.what());
        return false;
    }
    // The PLU is trimmed but the name is kept as typed. A list with no current item gives -1.
    h.plu = m_plu->text().trimmed().toStdString();
    h.name = m_name->text().toStdString();
    h.finished = m_finished->isChecked();
    h.group = m_group->currentIndex() < 0 ? -1 : m_group->currentData().toInt();
    h.subgroup = m_subgroup->currentIndex() < 0 ? -1 : m_subgroup->currentData().toInt();
    h.stand = m_stand->currentIndex() < 0 ? -1 : m_stand->currentData().toInt();
    h.measure = m_measure->currentIndex() < 0 ? -1 : m_measure->currentData().toInt();
    h.note = m_note->toPlainText().toStdString();
    return true;
}

// After a conflict or another error, an edit closes while a new recipe stays open. A refusal
// leaves the dialog open for correction. A successful edit closes with accept, and a new recipe is
// redrawn as an edit, which shows its add and delete buttons.
void TDlgCartonRecipe::save() {
    if (!readHeader()) return;
    const bool wasNew = m_card.isNew();
    try {
        m_card.save();
    } catch (const SaveConflict& e) {
        m_prompter.message(e.what());
        if (!wasNew) reject();
        return;
    } catch (const SaveRefused& e) {
        m_prompter.message(e.what()); // the PLU or the components: put right and save again
        // The header is redrawn from what the card now holds after readHeader and the attempt.
        showHeader();
        return;
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
        if (!wasNew) reject();
        return;
    }
    if (!wasNew) {
        accept();
        return;
    }
    showHeader();
    showComponents();
    showHistory();
    showMode();
}

// Nothing happens when no chooser is set, when nothing is picked, or when the recipe itself is
// picked. Errors from the card are shown as messages.
void TDlgCartonRecipe::addComponent() {
    if (m_card.isNew()) {
        m_prompter.message("Запишете рецептата, преди да добавяте съставки.");
        return;
    }
    const std::optional<int> picked = m_choose ? m_choose() : std::nullopt;
    if (!picked) return;
    try {
        if (m_card.addComponent(*picked) == RecipeCard::Added::Itself) return;
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
        return;
    }
    showComponents();
    showPriceAndMarkUp();
    // The quantity is typed next.
    QTableView& view = m_components->view();
    view.setFocus();
    // The focus moves to the gross cell of the last row.
    view.setCurrentIndex(m_componentRows->index(m_componentRows->rowCount() - 1, Gross));
}

// The view's row is the card's index, because showComponents lists the card's components in order.
// Deleting needs a current row and a confirmation.
void TDlgCartonRecipe::deleteComponent() {
    const int row = m_components->view().currentIndex().row();
    if (m_componentRows->rowCount() == 0 || row < 0) return;
    if (!m_prompter.ask("Да се изтрие ли записа?", "Потвърждение")) return;
    m_card.removeComponent(static_cast<std::size_t>(row));
    showComponents();
    showPriceAndMarkUp();
}

} // namespace velmora::recipes
