/*
 * Edits one stock count in a grid of its lines, typed count by count. Edit either loads an
 * existing count or runs TDlgNewRev and starts a count from its selection. load then binds the
 * StockCount to the CountLinesModel and shows the header, the buttons and the sums. The model's
 * commit callback writes each typed count through the dialog's UnitOfWork, and every written count
 * refreshes the footer. Codes reach jumpToCode from "Код", from a serial scanner through a queued
 * call, or from a keyboard scanner whose keys the event filter collects between prefix and suffix.
 */
#include "backoffice/documents/ui/TDlgRev.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/documents/core/DocumentStore.h"
#include "backoffice/documents/ui/CountLinesModel.h"
#include "backoffice/documents/ui/TDlgNewRev.h"
#include "components/DataGrid.h"

namespace velmora::backoffice::documents {

namespace {

// The count cell's editor: Enter writes the count and asks for the next line's.
class CountDelegate : public QStyledItemDelegate {
public:
    CountDelegate(std::function<void()> next, QObject* parent)
        : QStyledItemDelegate(parent), m_next(std::move(next)) {}

protected:
    // The value is committed and the editor closed before m_next asks for the next row, so the
    // count is written even when there is no next row.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(object);
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                m_next();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> m_next;
};

QDate qdate(const Date& d) {
    return QDate(d.year, d.month, d.day);
}

} // namespace

// m_work is opened on the context's transaction for the dialog's whole life; starting, counting,
// closing, annulling and leaving all go through it.
TDlgRev::TDlgRev(const ModuleContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_work(context.tr) {
    setWindowTitle(tr("Ревизия"));
    resize(900, 600);
    m_number = new QLineEdit;
    m_number->setObjectName("number");
    m_number->setReadOnly(true);
    m_date = new QDateEdit;
    m_date->setDisplayFormat(QString::fromStdString(m_context.settings.dataFormat));
    m_date->setEnabled(false);
    m_time = new QTimeEdit;
    m_time->setEnabled(false);
    m_operator = new QLineEdit;
    m_operator->setReadOnly(true);
    m_name = new QLineEdit;
    m_name->setObjectName("name");
    m_name->setReadOnly(true);
    m_code = new QLineEdit;
    m_code->setObjectName("code");

    auto* top = new QHBoxLayout;
    const auto field = [&](const QString& label, QWidget* w) {
        top->addWidget(new QLabel(label));
        top->addWidget(w);
    };
    field(tr("Пореден No"), m_number);
    field(tr("Дата"), m_date);
    field(tr("Час"), m_time);
    field(tr("Оператор"), m_operator);
    field(tr("Наименование"), m_name);
    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(tr("Код")));
    find->addWidget(m_code);
    find->addStretch();

    // Quantities show with roundQuan decimals, and each typed count goes to commitCount, which
    // returns false when writing it threw.
    m_model = new CountLinesModel(
        m_context.settings.roundQuan,
        [this](std::size_t line, const Decimal& counted) { return commitCount(line, counted); }, this);
    m_grid = new components::DataGrid;
    m_grid->setModel(m_model);
    QTableView& view = m_grid->view();
    view.setItemDelegateForColumn(CountLinesModel::Counted,
                                  new CountDelegate(
                                      [this] {
                                          // The row is read now, while the closed editor's cell is
                                          // still current. The move is queued so the editor
                                          // finishes closing before the next one opens, and past
                                          // the last row editCountAt does nothing.
                                          const int row = m_grid->view().currentIndex().row();
                                          QTimer::singleShot(0, this, [this, row] { editCountAt(row + 1); });
                                      },
                                      this));
    // Any key on a cell opens its editor, so a digit typed on a line starts its count at once.
    view.setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
    view.setSelectionBehavior(QAbstractItemView::SelectItems);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Each written count changes the value sums, so the footer is rebuilt from the count itself.
    connect(m_model, &CountLinesModel::countWritten, this, [this] { refreshFooter(); });

    m_save = new QPushButton(tr("Запис"));
    m_save->setObjectName("save");
    m_undo = new QPushButton(tr("Анулиране"));
    m_undo->setObjectName("undo");
    m_print = new QPushButton(tr("Печат"));
    m_print->setObjectName("print");
    m_cancel = new QPushButton(tr("Отказ"));
    m_cancel->setObjectName("cancel");
    for (QPushButton* b : {m_save, m_undo, m_print, m_cancel})
        b->setAutoDefault(false);
    // The keys of the document editors: F2 closes the count, F8 annuls it.
    m_save->setShortcut(QKeySequence(Qt::Key_F2));
    m_undo->setShortcut(QKeySequence(Qt::Key_F8));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_save, m_undo, m_print, m_cancel})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(find);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    Prompter& p = m_context.prompter;
    connect(m_save, &QPushButton::clicked, this, guard(p, this, &TDlgRev::btnSaveClick));
    connect(m_undo, &QPushButton::clicked, this, guard(p, this, &TDlgRev::btnUndoClick));
    connect(m_print, &QPushButton::clicked, this, guard(p, this, &TDlgRev::btnPrintClick));
    connect(m_cancel, &QPushButton::clicked, this, guard(p, this, &TDlgRev::btnCancelClick));
    connect(m_code, &QLineEdit::returnPressed, this, guard(p, [this] { jumpToCode(m_code->text()); }));

    // A serial scanner is read by a ScannerFeed owned by the dialog. A keyboard scanner with a
    // prefix makes the dialog filter every key of the application, and one without a prefix adds
    // nothing, so its codes only reach the focused field.
    if (const auto& scanner = m_context.scanner) {
        if (scanner->type == devices::ScannerSettings::Serial)
            m_scanner = std::make_unique<ScannerFeed>(*scanner, [this](const std::string& code) {
                // From the port's thread to the dialog's; dropped when the dialog is gone.
                QMetaObject::invokeMethod(
                    this,
                    [this, code] {
                        guarded(m_context.prompter, [&] { jumpToCode(QString::fromStdString(code)); });
                    },
                    Qt::QueuedConnection);
            });
        else if (!scanner->prefix.empty())
            qApp->installEventFilter(this);
    }
}

TDlgRev::~TDlgRev() = default;

int TDlgRev::Edit(std::optional<int> existing) {
    int id = 0;
    if (existing) {
        id = *existing;
    } else {
        TDlgNewRev selection(m_context.tr, m_context.chooseStock, parentWidget());
        // Anything but 1 from the selection, that is "Отказ" or "Намери" with no name, ends here
        // with 2 before any count is started.
        if (selection.exec() != 1) return 2;
        std::optional<int> started;
        const QDateTime now = QDateTime::currentDateTime();
        // A throw from StockCount::start is reported by guarded and, like an empty result, ends
        // with 2 without showing the dialog.
        if (!guarded(m_context.prompter,
                     [&] {
                         started = StockCount::start(
                             m_work, selection.selection(), m_context.userId,
                             Date{now.date().year(), now.date().month(), now.date().day()},
                             Time{now.time().hour(), now.time().minute(), now.time().second(), 0});
                     }) ||
            !started)
            return 2;
        id = *started;
    }
    bool loaded = false;
    // A count that is missing or that fails to read ends with 2 as well.
    if (!guarded(m_context.prompter, [&] { loaded = load(id); }) || !loaded) return 2;
    // Queued so it runs once exec has shown the dialog; the first line's count is opened only when
    // the count is editable.
    QTimer::singleShot(0, this, [this] {
        if (m_count && m_count->editable()) editCountAt(0);
    });
    return exec();
}

bool TDlgRev::load(int id) {
    auto loaded = StockCount::load(m_context.tr, id);
    if (!loaded) return false;
    m_count = std::move(loaded);
    // m_count is replaced before the model is given the address of the count it holds.
    m_model->setCount(&*m_count);
    showHeader();
    followStatus();
    refreshFooter();
    return true;
}

bool TDlgRev::eventFilter(QObject* watched, QEvent* event) {
    // Keys pass through unchanged unless the dialog is the active window and a scanner is
    // configured.
    if (event->type() != QEvent::KeyPress || !isActiveWindow() || !m_context.scanner)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const QString prefix = QString::fromStdString(m_context.scanner->prefix);
    const QString suffix = QString::fromStdString(m_context.scanner->suffix);
    // Only the first key is checked, and only against the start of the prefix; the keys after it
    // are taken as the rest of the prefix by count alone.
    if (!m_scanned) {
        if (text.isEmpty() || !prefix.startsWith(text)) return QDialog::eventFilter(watched, event);
        m_scanned = text; // the code starts after the whole prefix
        return true;
    }
    if (m_scanned->size() < prefix.size()) { // the rest of the prefix
        *m_scanned += text;
        return true;
    }
    // Example with prefix "PQ" and suffix "XY": keys P, Q, 1, 2, 3, X give m_scanned "P", "PQ",
    // "PQ1", "PQ12", "PQ123", "PQ123X". On Y, read+text is "123XY", which ends with the suffix, so
    // the code is "123". With no suffix, Enter after 3 gives the code "123".
    const QString read = m_scanned->mid(prefix.size());
    const bool ends = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                      (!suffix.isEmpty() && (read + text).endsWith(suffix));
    if (!ends) {
        *m_scanned += text;
        return true;
    }
    // Enter before the suffix is complete takes everything read after the prefix as the code.
    const QString code =
        (read + text).endsWith(suffix) && !suffix.isEmpty() ? (read + text).chopped(suffix.size()) : read;
    m_scanned.reset();
    // An empty code, such as Enter straight after the prefix, is consumed without a lookup.
    if (!code.isEmpty()) guarded(m_context.prompter, [&] { jumpToCode(code); });
    return true;
}

void TDlgRev::showHeader() {
    const CountHeader& h = m_count->header();
    m_number->setText(QString::number(h.id));
    m_date->setDate(qdate(h.date));
    m_time->setTime(QTime(h.time.hour, h.time.minute, h.time.second));
    m_operator->setText(QString::fromStdString(m_count->operatorName(m_context.tr)));
    m_name->setText(QString::fromStdString(h.name));
}

void TDlgRev::followStatus() {
    // "Запис" follows editable() and "Анулиране" follows canAnnul(), and the model reloads so its
    // lines show the new state.
    const bool editable = m_count && m_count->editable();
    m_save->setEnabled(editable);
    m_undo->setEnabled(m_count && m_count->canAnnul());
    m_model->reload();
}

void TDlgRev::refreshFooter() {
    if (!m_count) return;
    // One text per model column; all stay empty except the two value sums, written with 3
    // decimals.
    std::vector<QString> texts(CountLinesModel::ColumnCount);
    texts[CountLinesModel::ValueDost] = QString::fromStdString(m_count->sumDost().toString(3));
    texts[CountLinesModel::ValueSell] = QString::fromStdString(m_count->sumSell().toString(3));
    m_grid->setFooterTexts(std::move(texts));
}

bool TDlgRev::commitCount(std::size_t line, const Decimal& counted) {
    // Throws from setCount are reported here, and the result tells the model whether the count was
    // written.
    return guarded(m_context.prompter, [&] { m_count->setCount(m_work, line, counted); });
}

void TDlgRev::editCountAt(int row) {
    // Rows out of range do nothing, including the one past the last line that Enter on the last
    // count asks for.
    if (!m_count || row < 0 || row >= m_model->rowCount()) return;
    QTableView& view = m_grid->view();
    const QModelIndex index = m_model->index(row, CountLinesModel::Counted);
    view.setCurrentIndex(index);
    view.scrollTo(index);
    view.setFocus();
    // A count that is not editable still gets its line made current, but no editor opens.
    if (m_count->editable()) view.edit(index);
}

bool TDlgRev::jumpToCode(const QString& code) {
    if (!m_count) return false;
    const auto line = m_count->findCode(code.trimmed().toStdString(), m_context.settings.pluLength);
    if (!line) {
        // On a miss "Код" keeps the code so it can be corrected; it is cleared only when a line is
        // found.
        m_context.prompter.message(NoSuchCode);
        return false;
    }
    m_code->clear();
    editCountAt(static_cast<int>(*line));
    return true;
}

void TDlgRev::btnSaveClick() {
    if (!m_count) return;
    m_save->setFocus(); // a count still being typed is written first
    // If close throws, the guard on the button stops before accept and the dialog stays open on
    // the count.
    m_count->close(m_work);
    accept();
}

void TDlgRev::btnCancelClick() {
    // leave runs only for a loaded count. Calling QDialog::reject directly keeps this from looping
    // back through the reject override.
    if (m_count) m_count->leave(m_work);
    QDialog::reject();
}

void TDlgRev::reject() {
    // Escape and closing the window take the same path as "Отказ"; a throw from leave keeps the
    // dialog open.
    guarded(m_context.prompter, [this] { btnCancelClick(); });
}

void TDlgRev::btnUndoClick() {
    if (!m_count) return;
    m_count->annul(m_work);
    // The annulled count stays on screen, and followStatus updates the buttons and the lines.
    followStatus();
}

void TDlgRev::btnPrintClick() {
    if (!m_count) return;
    const CountHeader& h = m_count->header();
    // Title and subtitle are set just before the preview, from the count's number, name and date.
    m_grid->setTitle(tr("Ревизия № %1 , %2").arg(h.id).arg(QString::fromStdString(h.name)));
    m_grid->setSubtitle(
        tr("от %1").arg(qdate(h.date).toString(QString::fromStdString(m_context.settings.dataFormat))));
    m_grid->printPreview();
}

bool editCount(const ModuleContext& context, QWidget* parent, std::optional<int> existing) {
    TDlgRev dialog(context, parent);
    // Only accept, which only btnSaveClick calls, gives true; every early 2 from Edit and every
    // other way out gives false.
    return dialog.Edit(existing) == QDialog::Accepted;
}

} // namespace velmora::backoffice::documents
