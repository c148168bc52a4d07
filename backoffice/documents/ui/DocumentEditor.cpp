/*
 * Builds the shared stock-document dialog and keeps its controls in step with a Document opened
 * through a DocumentStore. Control signals write into the document only while m_showing is false.
 * refresh and showTotals set that flag while they push document values back into the controls, so
 * filling a control never echoes back as a change. Grid keys pass through eventFilter: a digit in
 * the code column opens an overlaid code editor, Space opens the stock chooser and Delete removes
 * a line, each run under the prompter's guard. Save, cancel and annul go through the store, and
 * save and cancel close the dialog with its result.
 */
#include "backoffice/documents/ui/DocumentEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "backoffice/base/core/TTypeDocs.h"
#include "backoffice/base/ui/DialogParts.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/documents/ui/LinesModel.h"

namespace velmora::backoffice::documents {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

QDate qdate(const Date& d) {
    return {d.year, d.month, d.day};
}

Date date(const QDate& d) {
    return {d.year(), d.month(), d.day()};
}

// Used for the totals and the pay sum, which the user reads but does not type into here.
QLineEdit* readOnlyNumber(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Every date picker shares the calendar popup and the day.month.year format.
QDateEdit* datePicker(const char* name) {
    auto* picker = new QDateEdit;
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat("dd.MM.yyyy");
    return picker;
}

} // namespace

// Keeps only the kinds whose type is 0, in the order TTypeDocs loaded them, each with its name, id
// and VAT flag.
std::vector<EditorKind> deliveryKinds(db::Transaction& tr) {
    TTypeDocs kinds;
    kinds.load(tr);
    std::vector<EditorKind> out;
    for (const TypeDoc& k : kinds.kinds())
        if (k.type == 0) out.push_back({text(k.name), k.id, k.vat});
    return out;
}

// Without a firm the VAT rate falls back to 20. m_vatRate is declared before m_store, so it is
// already set when the store settings copy it in.
DocumentEditor::DocumentEditor(const ModuleContext& ctx, const Family& family, const QString& caption,
                               std::vector<EditorKind> kinds, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_vatRate(ctx.firm ? ctx.firm->vat : Decimal::fromInt(20)),
      m_store(ctx.tr, StoreSettings{m_vatRate, ctx.settings.pluLength, ctx.settings.dataChange, ctx.userId},
              family),
      m_kinds(std::move(kinds)) {
    setWindowTitle(caption);
    // build only creates and wires the controls; m_document stays null until load, so load must
    // run before any control's signal can reach a handler.
    build();
    dragAnywhere(this);
}

DocumentEditor::~DocumentEditor() = default;

// Runs work under the same prompter guard as the button slots, for calls that do not come through
// a connected signal.
void DocumentEditor::runGuarded(const std::function<void()>& work) {
    guarded(m_ctx.prompter, work);
}

void DocumentEditor::build() {
    // Each item carries the kind id, and its index matches its position in m_kinds, which the kind
    // handler relies on.
    m_kind = new QComboBox;
    m_kind->setObjectName("kind");
    for (const EditorKind& k : m_kinds)
        m_kind->addItem(k.name, k.id);
    m_docNum = new QLineEdit;
    m_docNum->setObjectName("docNum");
    // At most 18 digits, which always fits in a qlonglong, so the docNum handler's toLongLong
    // cannot overflow.
    m_docNum->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,18}"), m_docNum));
    m_date = datePicker("date");
    m_payDate = datePicker("payDate");
    m_payType = new QComboBox;
    m_payType->setObjectName("payType");
    // The pay type handler casts the index straight to PayType and showTotals casts it back, so
    // this order has to follow the enum's values.
    m_payType->addItems({"В брой", "Платежно", "Отложено"});
    m_paySum = readOnlyNumber("paySum");
    m_paid = new QCheckBox("Платено");
    m_paid->setObjectName("paid");
    m_vat = new QCheckBox("ДДС");
    m_vat->setObjectName("vat");
    m_to = new QCheckBox("TO");
    m_to->setObjectName("to");
    m_toLabel = new QLabel("TO % :");
    m_toPercent = new QLineEdit("0");
    m_toPercent->setObjectName("toPercent");
    m_vendor = new QPushButton("Доставчик");
    m_vendor->setObjectName("vendor");
    m_suma = readOnlyNumber("suma");
    m_dds = readOnlyNumber("dds");
    m_total = readOnlyNumber("total");

    auto* header = new QGridLayout;
    header->addWidget(new QLabel("Тип"), 0, 0);
    header->addWidget(m_kind, 0, 1);
    header->addWidget(new QLabel("Документ No"), 0, 2);
    header->addWidget(m_docNum, 0, 3);
    header->addWidget(new QLabel("От Дата"), 0, 4);
    header->addWidget(m_date, 0, 5);
    header->addWidget(new QLabel("Доставчик"), 1, 0);
    header->addWidget(m_vendor, 1, 1, 1, 3);
    header->addWidget(new QLabel("На Дата"), 1, 4);
    header->addWidget(m_payDate, 1, 5);
    header->addWidget(m_payType, 2, 0, 1, 2);
    header->addWidget(m_paySum, 2, 2);
    header->addWidget(m_paid, 2, 3);
    header->addWidget(m_vat, 2, 4);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(m_to);
    toRow->addWidget(m_toLabel);
    toRow->addWidget(m_toPercent);
    header->addLayout(toRow, 2, 5);

    // Commits made by the line model run under the dialog's guard, so an error there is handled
    // the same way as a button's.
    m_lines = new LinesModel(this);
    m_lines->setCommitGuard([this](const std::function<void()>& work) { runGuarded(work); });
    m_grid = new QTableView;
    m_grid->setObjectName("grid");
    m_grid->setModel(m_lines);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(LinesModel::Name, QHeaderView::Stretch);
    m_grid->setColumnWidth(LinesModel::Number, 40);
    // The dialog filters the grid's keys to open the code editor, the stock chooser and line
    // deletion.
    m_grid->installEventFilter(this);
    // The code editor is a child of the grid's viewport, so the cell rectangle from visualRect can
    // place it directly; it stays hidden until a digit opens it.
    m_code = new QLineEdit(m_grid->viewport());
    m_code->setObjectName("code");
    m_code->setFrame(false);
    m_code->setMaxLength(m_ctx.settings.pluLength);
    m_code->setAlignment(Qt::AlignCenter);
    m_code->hide();
    m_code->installEventFilter(this);
    // Moving off the code column drops whatever half-typed code the overlay held.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) {
                if (now.column() != LinesModel::Code) hideCode();
            });
    // Any change to the lines recomputes the totals shown below the grid.
    connect(m_lines, &LinesModel::linesChanged, this, guard(m_ctx.prompter, [this] { showTotals(); }));

    m_payments = new QTableWidget(0, 5);
    m_payments->setObjectName("payments");
    m_payments->setHorizontalHeaderLabels({"Дата", "Час", "Сума", "Палтено", "Плащане"});
    // The payments tab only lists stored payments and is never edited here.
    m_payments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName("notes");

    m_pages = new QTabWidget;
    m_pages->addTab(m_grid, "Стоки");
    m_pages->addTab(m_payments, "Плащане");
    m_pages->addTab(m_notes, "Бележки");

    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel("СУМА"));
    totals->addWidget(m_suma);
    totals->addWidget(new QLabel("ДДС"));
    totals->addWidget(m_dds);
    totals->addWidget(new QLabel("ОБЩО"));
    totals->addWidget(m_total);

    m_save = new QPushButton("Запис");
    m_save->setObjectName("save");
    m_cancel = new QPushButton("Отказ");
    m_cancel->setObjectName("cancel");
    m_annul = new QPushButton("Анулиране");
    m_annul->setObjectName("annul");
    m_print = new QPushButton("Печат");
    m_print->setObjectName("print");
    // With auto-default off, Enter in the grid or the code editor does not press a button.
    for (QPushButton* b : {m_save, m_cancel, m_annul, m_print})
        b->setAutoDefault(false);
    // Keys for the keyboard-only user: F2 saves, F8 annuls, F9 chooses the vendor.
    m_save->setShortcut(QKeySequence(Qt::Key_F2));
    m_annul->setShortcut(QKeySequence(Qt::Key_F8));
    m_vendor->setShortcut(QKeySequence(Qt::Key_F9));
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(m_save);
    m_buttonRow->addWidget(m_annul);
    m_buttonRow->addWidget(m_print);
    m_buttonRow->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_pages, 1);
    layout->addLayout(totals);
    layout->addLayout(m_buttonRow);
    resize(820, 520);

    Prompter& p = m_ctx.prompter;
    connect(m_save, &QPushButton::clicked, this, guard(p, [this] { save(); }));
    connect(m_cancel, &QPushButton::clicked, this, guard(p, [this] { cancelDocument(); }));
    connect(m_annul, &QPushButton::clicked, this, guard(p, [this] { annul(); }));
    connect(m_print, &QPushButton::clicked, this, guard(p, [this] { print(); }));
    connect(m_vendor, &QPushButton::clicked, this, guard(p, [this] { chooseVendor(); }));
    // The kind id is taken from m_kinds at the same index, kindChosen lets the VAT flag follow the
    // kind, and refresh redraws every control.
    connect(m_kind, &QComboBox::currentIndexChanged, this, guard(p, [this](int index) {
                if (m_showing || index < 0 || !m_document->editable()) return;
                m_document->header().kind = m_kinds[static_cast<std::size_t>(index)].id;
                kindChosen(m_kinds[static_cast<std::size_t>(index)]);
                refresh();
            }));
    // Switching VAT recomputes the lines, so the grid reloads.
    connect(m_vat, &QCheckBox::toggled, this, guard(p, [this](bool on) {
                if (m_showing || !m_document->editable()) return;
                m_document->setWithVat(on);
                m_lines->reload();
            }));
    // A new pay type changes the payment shown, so only the totals area is redrawn.
    connect(m_payType, &QComboBox::currentIndexChanged, this, guard(p, [this](int index) {
                if (m_showing || index < 0 || !m_document->editable()) return;
                m_document->setPayType(static_cast<PayType>(index));
                showTotals();
            }));
    // The paid flag is stored only while the document is editable.
    connect(m_paid, &QCheckBox::toggled, this, guard(p, [this](bool on) {
                if (!m_showing && m_document->editable()) m_document->header().paid = on;
            }));
    // The document date has no editable check here; the picker's enabled state, taken from
    // actions().date, decides whether the user can change it.
    connect(m_date, &QDateEdit::dateChanged, this, guard(p, [this](const QDate& d) {
                if (!m_showing) m_document->header().date = date(d);
            }));
    connect(m_payDate, &QDateEdit::dateChanged, this, guard(p, [this](const QDate& d) {
                if (!m_showing) m_document->header().payDate = date(d);
            }));
    // textEdited fires only on user typing, never on setText, so refresh filling the box does not
    // land here. An empty box clears the number.
    connect(m_docNum, &QLineEdit::textEdited, this, guard(p, [this](const QString& t) {
                if (t.isEmpty())
                    m_document->header().docNum.reset();
                else
                    m_document->header().docNum = t.toLongLong();
            }));
    // The TO box and the percent field share one handler that applies both together. An
    // unparseable percent throws SaveRefused with the typed text, out of the slot into the guard
    // it is connected through.
    const auto applyTo = [this] {
        if (m_showing || !m_document->editable()) return;
        const auto percent = Decimal::parse(m_toPercent->text().toStdString());
        if (!percent) throw SaveRefused(m_toPercent->text().toStdString() + " не е число.");
        // The percent field can only be edited while the TO box is checked.
        m_toPercent->setEnabled(m_to->isChecked());
        m_document->setTo(m_to->isChecked(), *percent);
        m_lines->reload();
    };
    connect(m_to, &QCheckBox::toggled, this, guard(p, applyTo));
    connect(m_toPercent, &QLineEdit::editingFinished, this, guard(p, applyTo));
}

bool DocumentEditor::load(std::optional<std::pair<std::int64_t, int>> existing) {
    // A stored document is opened by number and kind, and a missing one is reported and gives
    // false.
    if (existing) {
        auto doc = m_store.openExisting(existing->first, existing->second);
        if (!doc) {
            m_ctx.prompter.message("Документът не е намерен.");
            return false;
        }
        m_document = std::make_unique<Document>(std::move(*doc));
    } else {
        // With no kinds at all, a new document gets kind 0 and kindChosen is not called.
        const int kind = m_kinds.empty() ? 0 : m_kinds.front().id;
        m_document = std::make_unique<Document>(m_store.openNew(kind, Date::today()));
        // A new document takes the first kind's VAT flag, as if that kind had been chosen.
        if (!m_kinds.empty()) kindChosen(m_kinds.front());
    }
    // The line model is given the document before refresh, so refresh's reload shows its lines.
    m_lines->setDocument(m_document.get());
    refresh();
    showPayments();
    // The keyboard starts in the code column of the first row.
    m_grid->setCurrentIndex(m_lines->index(0, LinesModel::Code));
    m_grid->setFocus();
    return true;
}

void DocumentEditor::kindChosen(const EditorKind& kind) {
    m_document->setWithVat(kind.vat);
}

void DocumentEditor::refresh() {
    // Every setter below runs with the flag on, so the handlers they trigger change nothing in the
    // document.
    m_showing = true;
    const DocumentHeader& h = m_document->header();
    const Actions a = m_document->actions();
    // Clearing first means a kind missing from the list shows blank instead of keeping the
    // previous selection.
    m_kind->setCurrentIndex(-1);
    for (std::size_t i = 0; i < m_kinds.size(); ++i)
        if (m_kinds[i].id == h.kind) m_kind->setCurrentIndex(static_cast<int>(i));
    m_docNum->setText(h.docNum ? QString::number(*h.docNum) : QString());
    m_date->setDate(qdate(h.date));
    // Without a pay date, the document date is shown in its place.
    m_payDate->setDate(qdate(h.payDate.value_or(h.date)));
    m_vat->setChecked(m_document->withVat());
    // TO shows as checked when it is on or when a non-zero percent is stored.
    m_to->setChecked(m_document->toOn() || !h.to.isZero());
    m_toPercent->setText(text(h.to.normalized().toString()));
    showVendor(h.contractor);
    m_lines->reload();

    m_kind->setEnabled(a.editable);
    m_payDate->setEnabled(a.editable);
    m_payType->setEnabled(a.editable);
    m_paid->setEnabled(a.editable);
    m_vat->setEnabled(a.editable);
    m_to->setEnabled(a.editable);
    // The percent follows both the document's editable state and the TO box.
    m_toPercent->setEnabled(a.editable && m_to->isChecked());
    m_docNum->setReadOnly(!a.editable);
    m_date->setEnabled(a.date);
    m_vendor->setEnabled(a.vendor);
    m_save->setEnabled(a.save);
    m_annul->setEnabled(a.annul);
    m_print->setEnabled(a.print);
    // Cancel is always available, whatever the document's state.
    m_cancel->setEnabled(true);
    m_showing = false;
    // showTotals runs after the flag is cleared, and it sets and restores the flag itself.
    showTotals();
}

void DocumentEditor::showTotals() {
    // The flag is saved and restored so this can run both inside refresh and on its own from
    // linesChanged.
    const bool was = m_showing;
    m_showing = true;
    const DocumentHeader& h = m_document->header();
    m_suma->setText(text(h.totals.suma.toString(2)));
    m_dds->setText(text(h.totals.dds.toString(2)));
    m_total->setText(text(h.totals.total.toString(2)));
    // Setting the pay type here, under the flag, does not trigger setPayType again.
    m_payType->setCurrentIndex(static_cast<int>(h.payType));
    const Payment& pay = m_document->payment();
    // An editable document shows the payment computed from its current state, including whether
    // the sum can be typed. A closed one shows stored values: for a cash document the total,
    // otherwise the stored pay sum.
    if (m_document->editable()) {
        m_paySum->setText(text(pay.sum.toString(2)));
        m_paySum->setReadOnly(!pay.sumEditable);
        m_paid->setChecked(pay.paid);
    } else {
        m_paySum->setText(text((h.payType == PayType::Cash ? h.totals.total : h.paySuma).toString(2)));
        m_paySum->setReadOnly(true);
        m_paid->setChecked(h.paid);
    }
    m_showing = was;
}

void DocumentEditor::showPayments() {
    // The table is cleared first, so a document that does not exist yet shows no payments.
    m_payments->setRowCount(0);
    if (!m_document->exists()) return;
    // Payments are looked up by the document's count and kind.
    const auto rows = m_store.payments(m_document->header().count, m_document->header().kind);
    m_payments->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const DocumentPayment& p = rows[static_cast<std::size_t>(r)];
        const QString cells[] = {
            p.date ? qdate(*p.date).toString("dd.MM.yyyy") : QString(),
            p.time ? QTime(p.time->hour, p.time->minute, p.time->second).toString("hh:mm:ss") : QString(),
            text(p.docSuma.toString(2)), text(p.paid.toString(2)), text(p.forPay.toString(2))};
        for (int c = 0; c < 5; ++c)
            m_payments->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void DocumentEditor::showVendor(int vendorId) {
    // An id of 0 or less means no vendor, and the button goes back to its caption.
    const auto v = vendorId > 0 ? m_store.contractor(vendorId) : std::nullopt;
    m_vendor->setText(v ? text(v->name) : QString("Доставчик"));
}

void DocumentEditor::chooseVendor() {
    // Nothing happens when the document's actions forbid a vendor change or no chooser is given; a
    // cancelled choice also leaves the vendor as it was.
    if (!m_document->actions().vendor || !m_ctx.chooseContractor) return;
    constexpr int Suppliers = 0;
    const auto id = m_ctx.chooseContractor(Suppliers);
    if (!id) return;
    m_document->header().contractor = *id;
    showVendor(*id);
}

void DocumentEditor::hideCode() {
    m_code->hide();
    m_code->clear();
}

// The editor is laid exactly over the current cell and starts with the key that opened it, so "5"
// typed on a cell shows "5" there.
void DocumentEditor::openCode(const QString& first) {
    const QModelIndex at = m_grid->currentIndex();
    m_code->setGeometry(m_grid->visualRect(at));
    m_code->setText(first);
    m_code->show();
    m_code->setFocus();
}

void DocumentEditor::fillCurrentRow(const StockPick& pick) {
    // Without a current index, -1 is used as the row.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    // A line already in the row is removed first, so picking over it replaces it; lineOf gives
    // nothing for a row with no line.
    if (const auto line = m_lines->lineOf(row)) m_document->removeLine(*line);
    const std::size_t added = m_document->addLine(pick);
    m_lines->reload();
    // The cursor follows the index addLine returned and moves to the Name column of the new line.
    m_grid->setCurrentIndex(m_lines->index(static_cast<int>(added), LinesModel::Name));
}

void DocumentEditor::enterCode(const QString& typed) {
    if (!m_document->editable()) return;
    const auto pick = m_store.findByCode(typed.trimmed().toStdString());
    // An unknown code returns before hideCode, so the typed text stays in the editor to be
    // corrected.
    if (!pick) return;
    hideCode();
    fillCurrentRow(*pick);
    m_grid->setFocus();
}

void DocumentEditor::chooseStock() {
    if (!m_document->editable() || !m_ctx.chooseStock) return;
    const auto id = m_ctx.chooseStock();
    if (!id) return;
    // The chosen id is looked up with findById and fills the current row, exactly as a typed code
    // would.
    fillCurrentRow(m_store.findById(*id));
    m_grid->setFocus();
}

void DocumentEditor::deleteCurrentLine() {
    if (!m_document->editable()) return;
    // lineOf gives nothing for a row without a line, and then there is nothing to delete.
    const auto line = m_lines->lineOf(m_grid->currentIndex().row());
    if (!line) return;
    // Nothing is removed unless the user confirms.
    if (!m_ctx.prompter.ask("Да се изтрие ли записа?", "Потвърждение")) return;
    m_document->removeLine(*line);
    m_lines->reload();
}

bool DocumentEditor::eventFilter(QObject* watched, QEvent* event) {
    // Losing focus drops the half-typed code. The filter returns false so the focus change itself
    // goes through.
    if (event->type() == QEvent::FocusOut && watched == m_code) {
        hideCode();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_code) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The text is copied before enterCode runs, because enterCode's hideCode clears the
            // editor.
            const QString typed = m_code->text();
            runGuarded([&] { enterCode(typed); });
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // The empty row at the end is never a line: hiding the editor is all there is to cancel.
            hideCode();
            m_grid->setFocus();
            return true;
        }
        // Every other key goes on to the line edit as typing.
        return false;
    }
    // While a cell is being edited its keys go to the cell's editor, not here.
    if (watched == m_grid && m_document && m_document->editable()) {
        const int column = m_grid->currentIndex().column();
        const QString typed = key->text();
        // Only a single digit with no modifier opens the code editor; letters and shortcuts reach
        // the grid as usual.
        if (column == LinesModel::Code && typed.size() == 1 && typed[0].isDigit() &&
            key->modifiers() == Qt::NoModifier) {
            openCode(typed);
            return true;
        }
        // Space opens the stock chooser only in the code and name columns.
        if (key->key() == Qt::Key_Space && (column == LinesModel::Code || column == LinesModel::Name)) {
            runGuarded([this] { chooseStock(); });
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            runGuarded([this] { deleteCurrentLine(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DocumentEditor::save() {
    // Any half-typed code is dropped before saving, so it never reaches the document.
    hideCode();
    try {
        m_store.save(*m_document);
    } catch (const SaveConflict& e) {
        // The unit rolled back: what this dialog held is gone from the database; start again from the list.
        m_ctx.prompter.message(e.what());
        done(Rejected);
        return;
    } catch (const SaveRefused& e) {
        m_ctx.prompter.message(e.what());
        return;
    } catch (const std::exception& e) {
        m_ctx.prompter.message(escapedErrorText(e));
        done(Rejected);
        return;
    }
    // The family's hook runs only after the store's save returned without throwing, and before the
    // dialog closes as accepted.
    runGuarded([this] { saved(); });
    done(Accepted);
}

void DocumentEditor::cancelDocument() {
    hideCode();
    // The store's cancel runs before the dialog closes as rejected.
    m_store.cancel();
    done(Rejected);
}

void DocumentEditor::reject() {
    // Escape and the close box reach reject, so they also go through cancelDocument and the
    // store's cancel.
    runGuarded([this] { cancelDocument(); });
}

void DocumentEditor::annul() {
    try {
        // A refused annul is reported. Other exceptions leave this method for the guard that
        // called it.
        m_store.annul(*m_document);
    } catch (const SaveRefused& e) {
        m_ctx.prompter.message(e.what());
    }
    // The controls and payments are redrawn even after a refusal, so they show the document's
    // current state.
    refresh();
    showPayments();
}

} // namespace velmora::backoffice::documents
