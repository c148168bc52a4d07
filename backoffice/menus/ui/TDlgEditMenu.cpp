/*
 * A dialog wrapped around one MenuLineEdit. Its constructor loads the line, or prepares a new one,
 * and fills the widgets from it. Price, stock fields and stand are read-only; they change only
 * through chooseStock, which links an item and redraws them with showLinked. save() copies the
 * widget contents into the line before MenuLineEdit::save runs. A conflict closes the dialog with
 * Cancel, and any other refusal keeps it open. Button and field handlers are wrapped by guard with
 * the prompter.
 */
#include "backoffice/menus/ui/TDlgEditMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/StoredTextValidator.h"

namespace velmora::backoffice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

QLineEdit* readOnly(const QString& name) {
    // Used for values the user cannot type, so the line's price comes only from the loaded row or
    // from linking an item.
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// A drop-down list of one of the shared choice lists, "..." first with `none`.
QComboBox* choiceBox(const QString& name, db::Transaction& tr, ChoiceList list, bool none) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    fillCombo(*box, choiceRows(tr, list), none);
    return box;
}

} // namespace

// m_line is declared before the widgets, so it is loaded before m_plu and m_name read its fields;
// if loading throws, no dialog is built.
TDlgEditMenu::TDlgEditMenu(db::Transaction& trans, Prompter& prompter, int menuId, std::optional<int> lineId,
                           int pluLength, int userId, StockChoice chooseStock, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_line(trans, menuId, lineId, pluLength, userId),
      m_chooseStock(std::move(chooseStock)), m_plu(new QLineEdit(text(m_line.plu))),
      m_name(new QLineEdit(text(m_line.name))), m_price(readOnly("price")),
      m_group(choiceBox("group", trans, ChoiceList::Groups, true)), m_stockPlu(readOnly("stockPlu")),
      m_stockName(readOnly("stockName")), m_deliveryPrice(readOnly("deliveryPrice")),
      m_stand(choiceBox("stand", trans, ChoiceList::Stands, false)),
      m_disabled(new QCheckBox(tr("Забранена за продажба"))) {
    setWindowTitle(tr("Меню"));
    m_plu->setObjectName("plu");
    // The code cannot be typed longer than the full length; checkedPlu still checks the length.
    m_plu->setMaxLength(pluLength);
    // A short code is shown completed as soon as it is left, so that what is stored is what was seen.
    connect(m_plu, &QLineEdit::editingFinished, this, guard(m_prompter, this, &TDlgEditMenu::showCode));
    m_name->setObjectName("name");
    m_name->setMaxLength(MenuLineEdit::NameLength);
    refuseUnstorableText(*m_name, tr("Наименование"), m_prompter);
    m_disabled->setObjectName("disabled");
    m_disabled->setChecked(m_line.disabled);
    // Only linking an item changes the stand.
    m_stand->setEnabled(false); // the linked item's stand
    selectById(*m_group, m_line.group);

    auto* form = new QFormLayout;
    form->addRow(tr("Код"), m_plu);
    form->addRow(tr("Наименование"), m_name);
    form->addRow(tr("Цена"), m_price);
    form->addRow(tr("Група"), m_group);

    auto* stock = new QGroupBox(tr("Стока / Рецепта"));
    auto* stockForm = new QFormLayout(stock);
    auto* choose = new QPushButton(tr("Избор..."));
    choose->setObjectName("choose");
    // Without a choice function the button stays disabled; chooseStock checks as well.
    choose->setEnabled(static_cast<bool>(m_chooseStock));
    connect(choose, &QPushButton::clicked, this, guard(m_prompter, this, &TDlgEditMenu::chooseStock));
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_stockPlu, 1);
    codeRow->addWidget(choose);
    stockForm->addRow(tr("Код"), codeRow);
    stockForm->addRow(tr("Наименование"), m_stockName);
    stockForm->addRow(tr("Дост. цена"), m_deliveryPrice);
    stockForm->addRow(tr("Щанд"), m_stand);

    auto* saveButton = new QPushButton(tr("Запис"));
    auto* cancel = new QPushButton(tr("Отказ"));
    saveButton->setObjectName("save");
    cancel->setObjectName("cancel");
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, guard(m_prompter, this, &TDlgEditMenu::save));
    // Cancel writes nothing: the line is only written in save().
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(stock);
    layout->addWidget(m_disabled);
    layout->addLayout(buttons);
    // Fills the read-only stock fields, price and stand from the line as loaded.
    showLinked();
}

void TDlgEditMenu::showLinked() {
    const auto& linked = m_line.linked();
    m_stockPlu->setText(linked ? text(linked->plu) : QString());
    m_stockName->setText(linked ? text(linked->name) : QString());
    m_deliveryPrice->setText(linked ? text(linked->deliveryPrice.toString(2)) : QString());
    // The price is shown even when no item is linked, e.g. an old line whose item is gone.
    m_price->setText(text(m_line.price.toString(2)));
    selectById(*m_stand, m_line.stand); // none shown for -1
}

void TDlgEditMenu::chooseStock() {
    if (!m_chooseStock) return;
    const auto picked = m_chooseStock();
    // An empty answer means the choice was cancelled; nothing changes.
    if (!picked) return;
    try {
        m_line.link(*picked);
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
    showLinked();
}

void TDlgEditMenu::showCode() {
    const QString typed = m_plu->text().trimmed();
    // Only a short code is completed: with length 4, "30" is filled in, "3001" is left as typed.
    if (typed.size() >= m_line.pluLength()) return;
    // The completion depends on the menu's other lines at this moment, and a refusal is left for
    // save to report.
    m_line.plu = typed.toStdString();
    try {
        m_plu->setText(text(m_line.codeToStore()));
    } catch (const SaveRefused&) {
        // told by "Запис", where it is refused
    }
}

void TDlgEditMenu::save() {
    // showCode runs first, so the code on screen is the one stored; the name is passed untrimmed
    // and MenuLineEdit trims it.
    showCode();
    m_line.plu = m_plu->text().toStdString();
    m_line.name = m_name->text().toStdString();
    m_line.group = selectedId(*m_group);
    m_line.disabled = m_disabled->isChecked();
    try {
        m_line.save();
    } catch (const SaveConflict& e) {
        m_prompter.message(e.what());
        reject();
        return;
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
        return;
    }
    accept();
}

} // namespace velmora::backoffice
