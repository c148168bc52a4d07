#pragma once

// The contractors' choice dialog ("Избор контрагент").
#include <QDialog>

#include <optional>

#include "backoffice/base/core/MasterTable.h"
#include "backoffice/base/core/Prompter.h"
#include "backoffice/base/ui/MasterPage.h"

namespace velmora::backoffice {

class ContractorFilterBar;

// "Избор контрагент": a document editor picks its contractor from the filtered list. "Нов" adds one with
// the contractor editor; "Избор" or a double-click takes the current row, "Отказ" takes none. Each use is
// a new dialog, so its filters start empty.
class TDlgChoiceContr : public QDialog {
    Q_OBJECT
public:
    TDlgChoiceContr(db::Transaction& tr, Prompter& prompter, QWidget* parent = nullptr);
    ~TDlgChoiceContr() override;

    // Shows the dialog with the type preset (-1 every contractor, 0 suppliers, 1 clients) and returns the
    // id of the contractor chosen.
    std::optional<int> choose(int typePreset);

    ContractorFilterBar& filterBar() const { return *m_filter; }
    MasterList& list() { return m_list; }
    void refresh();
    // "Избор": closes with the current row; nothing happens without one.
    void takeCurrent();
    void addNew();

private:
    MasterTable m_contractors;
    Prompter& m_prompter;
    ContractorFilterBar* m_filter;
    MasterList m_list;
    std::optional<int> m_chosen;
};

} // namespace velmora::backoffice
