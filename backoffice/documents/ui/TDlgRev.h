#pragma once

// "Ревизия": one stock count, counted line by line. Every count typed is committed at once; "Запис" closes
// the count, "Анулиране" annuls a closed one, "Отказ" leaves it as it is (an open count stays open with its
// counts). Enter in "Преброено" moves to the next line's count; a code typed or scanned into "Код" jumps to
// its line's count, and so does a code from the scanner: a serial scanner's line is read while the dialog
// is open, a keyboard scanner's code is told from typing by its prefix.
#include <QDialog>

#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/base/core/ScannerFeed.h"
#include "backoffice/base/core/UnitOfWork.h"
#include "backoffice/documents/core/StockCount.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace velmora::components {
class DataGrid;
}

namespace velmora::backoffice::documents {

class CountLinesModel;

class TDlgRev : public QDialog {
    Q_OBJECT
public:
    TDlgRev(const ModuleContext& context, QWidget* parent = nullptr);
    ~TDlgRev() override;

    // An existing count by number, or a new one: the selection first; 2 without showing when it is
    // cancelled or nothing was started. Otherwise the dialog's result (accepted after "Запис").
    int Edit(std::optional<int> existing);
    // Loads a count (false: there is none) without showing the dialog.
    bool load(int id);

    void btnSaveClick();
    void btnCancelClick();
    void btnUndoClick();
    void btnPrintClick();
    // The line of the code in "Код": its count cell becomes current and is opened for typing.
    bool jumpToCode(const QString& code);

    const StockCount* count() const { return m_count ? &*m_count : nullptr; }
    components::DataGrid& grid() const { return *m_grid; }
    QLineEdit& codeField() const { return *m_code; }
    QPushButton& saveButton() const { return *m_save; }
    QPushButton& undoButton() const { return *m_undo; }

protected:
    void reject() override; // Escape and the window's close: "Отказ"
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showHeader();
    void followStatus();
    void refreshFooter();
    bool commitCount(std::size_t line, const Decimal& counted);
    void editCountAt(int row);

    ModuleContext m_context;
    UnitOfWork m_work;
    std::optional<StockCount> m_count;
    CountLinesModel* m_model;
    components::DataGrid* m_grid;
    QLineEdit *m_number, *m_operator, *m_name, *m_code;
    QDateEdit* m_date;
    QTimeEdit* m_time;
    QPushButton *m_save, *m_undo, *m_print, *m_cancel;
    std::unique_ptr<ScannerFeed> m_scanner;
    // A keyboard scanner's code being read after its prefix; none while the keys are typing.
    std::optional<QString> m_scanned;
};

// The count list's editor: a new count (no number) or an existing one; true when it was closed with "Запис".
bool editCount(const ModuleContext& context, QWidget* parent, std::optional<int> existing);

} // namespace velmora::backoffice::documents
