/*
 * Lists the counters returned by listCounters in a two-column model and lets the user create or
 * rename one through a modal CounterEditor. The page builds its grid, buttons and layout once, and
 * refresh then clears and refills the model. addNew and editCurrent each run an editor on the
 * shared transaction and refresh afterwards, whatever the editor's outcome. The editor writes
 * through createCounter or renameCounter; it stays open on SaveRefused and closes with reject on
 * any other exception.
 */
#include "backoffice/masterdata/ui/CountersPage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/base/core/Counters.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/MasterPage.h"
#include "components/DataGrid.h"

namespace velmora::backoffice {

// The initial text of m_name reads m_oldName, so this relies on the class declaring m_oldName
// before m_name. A name given means an existing counter is being renamed, and its value is shown
// but not editable.
CounterEditor::CounterEditor(db::Transaction& tr, Prompter& prompter, std::optional<std::string> name,
                             std::int64_t value, QWidget* parent)
    : QDialog(parent), m_tr(tr), m_prompter(prompter), m_oldName(std::move(name)),
      m_name(new QLineEdit(QString::fromStdString(m_oldName.value_or("")))),
      m_value(new QLineEdit(QString::number(value))) {
    setWindowTitle(QObject::tr("Броячи"));
    m_name->setObjectName("name");
    // Names longer than 31 characters cannot be typed.
    m_name->setMaxLength(31);
    m_value->setObjectName("value");
    // The value of a counter in use changes only as documents take numbers from it.
    m_value->setReadOnly(m_oldName.has_value());
    auto* form = new QFormLayout;
    form->addRow(QObject::tr("Наименование"), m_name);
    form->addRow(QObject::tr("Стойност"), m_value);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QObject::tr("Запис"), QDialogButtonBox::AcceptRole)->setObjectName("save");
    buttons->addButton(QObject::tr("Отказ"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, guard(m_prompter, this, &CounterEditor::save));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Renaming ignores the value field. Creating parses the trimmed text: " 15 " starts the counter at
// 15, while "", "1.5" or "abc" leave ok false and refuse the save.
void CounterEditor::save() {
    try {
        if (m_oldName) {
            renameCounter(m_tr, *m_oldName, m_name->text().toStdString());
        } else {
            bool ok = false;
            const qlonglong start = m_value->text().trimmed().toLongLong(&ok);
            if (!ok) throw SaveRefused("„Стойност“: въведете цяло число.");
            createCounter(m_tr, m_name->text().toStdString(), start);
        }
        // accept is reached only after the write returned without throwing.
        accept();
    } catch (const SaveRefused& e) {
        m_prompter.message(e.what()); // the editor stays open for the correction
    } catch (const std::exception& e) {
        m_prompter.message(e.what()); // nothing changed (rolled back)
        // The caller refreshes after exec returns, so the page shows the counters as stored.
        reject();
    }
}

// The model is parented to the page. refresh runs at the end so the grid has rows the first time
// it is shown.
CountersPage::CountersPage(db::Transaction& trans, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_tr(trans), m_prompter(prompter), m_grid(new components::DataGrid),
      m_model(new QStandardItemModel(this)) {
    m_grid->setModel(m_model);
    m_grid->setTitle(tr("Броячи"));
    connect(&m_grid->view(), &QTableView::doubleClicked, this, guard(m_prompter, [this] { editCurrent(); }));
    auto* bar = new QHBoxLayout;
    // Each entry is an object name, a caption and an action. The object names let button() find
    // the widgets again.
    addPageButtons(*bar, *this, m_prompter,
                   {{"edit", tr("Редактиране"), [this] { editCurrent(); }},
                    {"new", tr("Нов"), [this] { addNew(); }},
                    {"print", tr("Печат"), [this] { m_grid->printPreview(); }},
                    {"export", tr("E"), [this] { m_grid->exportWithDialog("count"); }}});
    layOutPage(*this, bar, m_grid);
    refresh();
}

CountersPage::~CountersPage() = default;

// Looks the button up by object name, such as "new". It returns nullptr when no such button
// exists.
QPushButton* CountersPage::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

void CountersPage::refresh() {
    // clear also drops the header labels, so they are set again on every refresh.
    m_model->clear();
    m_model->setHorizontalHeaderLabels({tr("Наименование"), tr("Стойност")});
    try {
        // If reading fails partway through, the rows appended so far stay, the message is shown,
        // and the footer is still recomputed.
        for (const Counter& counter : listCounters(m_tr)) {
            auto* value = new QStandardItem(QString::number(counter.value));
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_model->appendRow({new QStandardItem(QString::fromStdString(counter.name)), value});
        }
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
    m_grid->refreshFooter();
}

void CountersPage::addNew() {
    // No name means a new counter. The editable value field starts at 0.
    CounterEditor editor(m_tr, m_prompter, std::nullopt, 0, this);
    editor.exec();
    refresh();
}

void CountersPage::editCurrent() {
    // The name and value are taken from columns 0 and 1 of the current row, whichever cell was
    // clicked. The value is parsed back from its displayed text.
    const QModelIndex current = m_grid->view().currentIndex();
    if (!current.isValid()) return;
    const int row = current.row();
    CounterEditor editor(m_tr, m_prompter, m_model->item(row, 0)->text().toStdString(),
                         m_model->item(row, 1)->text().toLongLong(), this);
    editor.exec();
    // Runs after a cancel as well, so a rename made by another session also shows up.
    refresh();
}

} // namespace velmora::backoffice
