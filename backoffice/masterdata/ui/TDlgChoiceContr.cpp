/*
 * A modal picker of one contractor: a filter bar over a MasterList of contractors, with buttons
 * below. choose sets the type preset without firing the bar's change signal, reads the list once,
 * clears any earlier pick and runs the dialog. takeCurrent stores the current row's id and
 * accepts. addNew runs the contractor editor on m_contractors and then reads the list again.
 */
#include "backoffice/masterdata/ui/TDlgChoiceContr.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/masterdata/ui/ContractorFilterBar.h"
#include "components/DataGrid.h"

namespace velmora::backoffice {

TDlgChoiceContr::TDlgChoiceContr(db::Transaction& trans, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_contractors(trans, contractorsPage()), m_prompter(prompter),
      m_filter(new ContractorFilterBar(ContractorFilter::TypeMatch::WithBoth)),
      m_list(trans, contractorsPage(), prompter, this) {
    setWindowTitle(tr("Избор контрагент"));
    connect(m_filter, &ContractorFilterBar::changed, this,
            guard(m_prompter, this, &TDlgChoiceContr::refresh));
    connect(&m_list.grid().view(), &QTableView::doubleClicked, this,
            guard(m_prompter, this, &TDlgChoiceContr::takeCurrent));

    auto* buttons = new QHBoxLayout;
    // autoDefault is off, so Enter does not press whichever button has focus. Only "choose" is
    // made the default below.
    const auto addButton = [&](const char* name, const QString& caption, void (TDlgChoiceContr::*run)()) {
        auto* button = new QPushButton(caption);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, guard(m_prompter, this, run));
        buttons->addWidget(button);
        return button;
    };
    addButton("search", tr("Търси"), &TDlgChoiceContr::refresh);
    addButton("new", tr("Нов"), &TDlgChoiceContr::addNew);
    buttons->addStretch();
    // Enter anywhere in the dialog takes the current row, as in the stock choice.
    addButton("choose", tr("Избор"), &TDlgChoiceContr::takeCurrent)->setDefault(true);
    addButton("cancel", tr("Отказ"), &TDlgChoiceContr::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(&m_list.grid(), 1);
    layout->addLayout(buttons);
    resize(720, 480);
}

TDlgChoiceContr::~TDlgChoiceContr() = default;

std::optional<int> TDlgChoiceContr::choose(int typePreset) {
    {
        // Without the blocker, setType would emit changed and read the list once more, before the
        // refresh below. The blocker is released at the closing brace.
        const QSignalBlocker quiet(m_filter); // one read of the list, below
        m_filter->setType(typePreset);
    }
    refresh();
    // Clears an id kept from an earlier run of the same dialog, so a cancel returns nothing.
    m_chosen.reset();
    return exec() == QDialog::Accepted ? m_chosen : std::nullopt;
}

void TDlgChoiceContr::refresh() {
    try {
        m_list.refresh(m_filter->conditions());
        // A row to take from the start, so that the keyboard alone can choose.
        QTableView& view = m_list.grid().view();
        // Selects the first row when none is current and the list is not empty.
        if (!view.currentIndex().isValid() && view.model() && view.model()->rowCount() > 0)
            view.setCurrentIndex(view.model()->index(0, 0));
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
}

void TDlgChoiceContr::takeCurrent() {
    // With no current row, m_chosen stays empty and the dialog stays open.
    m_chosen = m_list.currentId();
    if (m_chosen) accept();
}

void TDlgChoiceContr::addNew() {
    try {
        MasterEditor editor(m_contractors, m_prompter, std::nullopt, this);
        editor.exec();
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
    }
    // Runs whether the editor saved or not, so a contractor just added appears in the list.
    refresh();
}

} // namespace velmora::backoffice
