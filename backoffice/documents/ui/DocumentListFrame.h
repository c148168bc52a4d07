#pragma once

// The one list module of the stock documents, configured per family.
#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/documents/core/DeliveryList.h"
#include "backoffice/documents/ui/DocumentFilterDialog.h"
#include "components/QueryModel.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QPushButton;

namespace velmora::components {
class DataGrid;
}

namespace velmora::backoffice::documents {

// One of the two lists a module shows: the documents or their lines.
struct DocumentListView {
    QString toggle;     // the toggle button's caption ("Доставчици", "Стоки")
    QString printTitle; // "Опис на доставки по доставчици"
    QString exportName; // "dost"
    // The columns shown; the rows' number (FLD_COUNT) and kind (FLD_TYPE) are read besides them, hidden.
    std::vector<components::QueryModel::Column> columns;
    std::vector<int> sumColumns; // the columns the three sums stand under
    FilterDialogConfig filter;
    std::function<ListQuery(const common::Date& from, const common::Date& to, const DeliveryFilter& filter)>
        query;
};

// A document family's list module.
struct DocumentListFamily {
    DocumentListView documents, lines;
    QColor oddRows, evenRows;
    // The family's editor: nothing for a new document, else (number, kind); true when it saved.
    using Editor = std::function<bool(QWidget* parent, std::optional<std::pair<std::int64_t, int>> existing)>;
    Editor edit;
};

// The tool bar "От Дата", "До Дата", "Вид", the two toggles, "Филтър", "Търси", "Нов", "Печат", "E" over
// the grid of the visible list with its sums in the footer. F3 opens the current row's document (so does a
// double click), F4 a new one, F5 searches, F6 resets dates, "Вид" and the visible list's filter and
// searches; F7 does nothing. The list is searched again whenever the editor saved.
class DocumentListFrame : public QWidget {
    Q_OBJECT
public:
    DocumentListFrame(const ModuleContext& context, DocumentListFamily family, QWidget* parent = nullptr);
    ~DocumentListFrame() override;

    void search();
    void reset();
    void openCurrent();
    void addNew();
    void print();
    bool exportList(); // the export dialog, opened in the home folder
    // Shows the lines (true) or the documents.
    void showLines(bool lines);
    bool showsLines() const { return m_lines; }

    components::DataGrid& grid() const { return *m_grid; }
    DocumentFilterDialog& filterDialog(bool lines) const { return lines ? *m_lineFilter : *m_documentFilter; }
    QDateEdit& fromDate() const { return *m_from; }
    QDateEdit& toDate() const { return *m_to; }
    QComboBox& kindOfDate() const { return *m_kindOfDate; }
    // The current row's document: (number, kind).
    std::optional<std::pair<std::int64_t, int>> currentDocument() const;

private:
    const DocumentListView& view() const { return m_lines ? m_family.lines : m_family.documents; }
    components::QueryModel& model() const { return m_lines ? *m_lineModel : *m_documentModel; }
    void attachModel();
    void open(std::optional<std::pair<std::int64_t, int>> existing);

    ModuleContext m_context;
    DocumentListFamily m_family;
    bool m_lines = false;
    QDateEdit *m_from, *m_to;
    QComboBox* m_kindOfDate;
    QPushButton *m_documentsToggle, *m_linesToggle;
    components::DataGrid* m_grid;
    components::QueryModel *m_documentModel, *m_lineModel;
    DocumentFilterDialog *m_documentFilter, *m_lineFilter;
};

} // namespace velmora::backoffice::documents
