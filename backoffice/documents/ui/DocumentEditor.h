#pragma once

// The one editor of stock documents: the header controls, the item grid with its code editor, the totals,
// the payment fields and the buttons, bound to a document of documents/core and saved through its store.
// Each family's dialog (TDlgDost, TDlgDostInv, ...) configures it and adds what the family has besides.
#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/documents/core/DocumentStore.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTabWidget;
class QHBoxLayout;

namespace velmora::backoffice::documents {

class LinesModel;

// A kind in the "Тип" list: the text shown, the value written to the kind column, and whether it carries VAT.
struct EditorKind {
    QString name;
    int id = 0;
    bool vat = false;
};

class DocumentEditor : public QDialog {
    Q_OBJECT
public:
    DocumentEditor(const ModuleContext& ctx, const Family& family, const QString& caption,
                   std::vector<EditorKind> kinds, QWidget* parent = nullptr);
    ~DocumentEditor() override;

    // Loads a new document (nullopt) or the stored one (number, kind) and shows it. False when the stored
    // one is not there (a message said so).
    bool load(std::optional<std::pair<std::int64_t, int>> existing);

    Document& document() { return *m_document; }
    DocumentStore& store() { return m_store; }
    QTableView& grid() const { return *m_grid; }
    QLineEdit& codeEditor() const { return *m_code; }
    LinesModel& lines() const { return *m_lines; }

    // The buttons' work, as the buttons run it (tests and the family's dialogs call them too).
    void save();
    void cancelDocument();
    void annul();
    void chooseVendor();
    // Looks the typed code up and fills the current row (a new line on the empty row). Empty or 0: nothing.
    void enterCode(const QString& typed);
    // The stock chooser for the current row.
    void chooseStock();
    // Asks, then removes the current row's line.
    void deleteCurrentLine();

protected:
    const ModuleContext& context() const { return m_ctx; }
    const Decimal& vatRate() const { return m_vatRate; }
    // "Печат"; nothing by default.
    virtual void print() {}
    // After a save committed, before the dialog closes.
    virtual void saved() {}
    // The kind chosen (the VAT box follows the kind's flag).
    virtual void kindChosen(const EditorKind& kind);
    // The button row, where a family adds its own buttons.
    QHBoxLayout& buttonRow() const { return *m_buttonRow; }
    // The controls again from the document, enabled by its state.
    void refresh();
    QCheckBox& toBox() const { return *m_to; }
    QLineEdit& toPercent() const { return *m_toPercent; }
    QLabel& toLabel() const { return *m_toLabel; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void build();
    void showTotals();
    void showPayments();
    void showVendor(int vendorId);
    void applyKindBox();
    void hideCode();
    void openCode(const QString& first);
    void fillCurrentRow(const StockPick& pick);
    void runGuarded(const std::function<void()>& work);

    const ModuleContext& m_ctx;
    Decimal m_vatRate;
    DocumentStore m_store;
    std::unique_ptr<Document> m_document;
    std::vector<EditorKind> m_kinds;
    bool m_showing = false; // controls being filled from the document: their signals change nothing

    QComboBox* m_kind;
    QLineEdit* m_docNum;
    QDateEdit* m_date;
    QDateEdit* m_payDate;
    QComboBox* m_payType;
    QLineEdit* m_paySum;
    QCheckBox* m_paid;
    QCheckBox* m_vat;
    QCheckBox* m_to;
    QLabel* m_toLabel;
    QLineEdit* m_toPercent;
    QPushButton* m_vendor;
    QLineEdit* m_suma;
    QLineEdit* m_dds;
    QLineEdit* m_total;
    QTabWidget* m_pages;
    QTableView* m_grid;
    QLineEdit* m_code;
    LinesModel* m_lines;
    QTableWidget* m_payments;
    QPlainTextEdit* m_notes;
    QHBoxLayout* m_buttonRow;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QPushButton* m_annul;
    QPushButton* m_print;
};

// The delivery kinds of TBL_DOCS for the "Тип" list.
std::vector<EditorKind> deliveryKinds(db::Transaction& tr);

} // namespace velmora::backoffice::documents
