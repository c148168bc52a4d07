/*
 * The preferences dialog has nine tabs, each a SettingsPage, plus the printer-choice dialog that
 * the printer page opens. Each page builds its controls from the current OrvaneSettings, mostly
 * naming each control after its settings key. A page's save writes its controls back into the
 * OrvaneSettings it is handed. TDlgSettings keeps the pages in m_pages in tab order. On "Запис" it
 * copies the current settings, lets every page write into the copy in turn and passes the copy to
 * savePreferences, so keys that no page writes keep their values. Three tabs are bare SettingsPage
 * objects with nothing on them.
 */
#include "backoffice/shell/ui/TDlgSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "backoffice/base/ui/DialogParts.h"
#include "backoffice/base/ui/Guard.h"
#include "common/DateFormat.h"
#include "devices/TMatrixPrn.h"

namespace velmora::backoffice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Made without a parent; adding it to a parented layout later gives it one. The object name is the
// settings key it edits.
QCheckBox* checkBox(const QString& caption, const QString& key, bool checked) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(key);
    box->setChecked(checked);
    return box;
}

// The range is set before the value because QSpinBox clamps setValue to its current range. A
// stored PLU length of 25 shows as 20 and is saved as 20.
QSpinBox* spinBox(const QString& key, int value, int minimum, int maximum) {
    auto* spin = new QSpinBox;
    spin->setObjectName(key);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

// A group of check boxes that are shown but kept nowhere: disabled, so that nobody expects them to work.
QGroupBox* idleGroup(const QString& title, const QStringList& captions) {
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    for (const QString& caption : captions) {
        auto* box = new QCheckBox(caption);
        box->setEnabled(false);
        layout->addWidget(box);
    }
    return group;
}

// An edit with its "..." button beside it.
QWidget* withChoiceButton(QLineEdit* edit, QPushButton* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Zero margins keep the row aligned with the form's other fields.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

QPushButton* dotsButton(const QString& name) {
    auto* button = new QPushButton("...");
    button->setObjectName(name);
    // Not auto-default, so Enter pressed while the button has focus does not trigger "..." in
    // place of the dialog's default button.
    button->setAutoDefault(false);
    return button;
}

std::vector<std::string> dataFormatChoices() {
    // Copies the format choices into a vector of strings, the form the other choice lists take
    // here.
    return {common::DataFormatChoices.begin(), common::DataFormatChoices.end()};
}

} // namespace

// ---- "Глобални" ----

TPageSetGlobal::TPageSetGlobal(const OrvaneSettings& s)
    : m_pluLength(spinBox("PLULength", s.pluLength, 1, 20)),
      m_pluMenuLength(spinBox("PLUMenuLength", s.pluMenuLength, 1, 20)),
      m_roundQuan(spinBox("RoundQuan", s.roundQuan, 0, 6)), m_roundLv(spinBox("RoundLv", s.roundLv, 0, 6)),
      m_roundVal(spinBox("RoundVal", s.roundVal, 0, 6)),
      m_priceWithVat(checkBox(tr("Цени със ДДС"), "PriceWithVAT", s.priceWithVat)),
      m_vatGroup(choiceBox("DefVATGroup", OrvaneSettings::vatGroupChoices(), s.defVatGroup)),
      m_dataFormat(choiceBox("DataFormat", dataFormatChoices(),
                             OrvaneSettings::choiceIndex(dataFormatChoices(), s.dataFormat))) {
    // The rows appear in this order, which differs from the order of the members; only the layout
    // decides what the user sees.
    auto* group = new QGroupBox(tr("Глобални параметри"));
    auto* form = new QFormLayout(group);
    form->addRow(tr("PLU"), m_pluLength);
    form->addRow(tr("PLU меню"), m_pluMenuLength);
    form->addRow(m_priceWithVat);
    form->addRow(tr("Данъчна група"), m_vatGroup);
    form->addRow(tr("Количество"), m_roundQuan);
    form->addRow(tr("Лева"), m_roundLv);
    form->addRow(tr("Валута"), m_roundVal);
    form->addRow(tr("Дата"), m_dataFormat);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

void TPageSetGlobal::save(OrvaneSettings& s) const {
    // The spin boxes' ranges already keep each value in bounds, so the values are copied as they
    // are.
    s.pluLength = m_pluLength->value();
    s.pluMenuLength = m_pluMenuLength->value();
    s.priceWithVat = m_priceWithVat->isChecked();
    // The stored group is passed to chosenIndex together with the combo.
    s.defVatGroup = chosenIndex(*m_vatGroup, s.defVatGroup);
    s.roundQuan = m_roundQuan->value();
    s.roundLv = m_roundLv->value();
    s.roundVal = m_roundVal->value();
    // A format typed by hand into the file that is none of the three stays: an empty one would leave the
    // program without dates.
    if (m_dataFormat->currentIndex() >= 0) s.dataFormat = m_dataFormat->currentText().toStdString();
}

// ---- "Доставки" ----

TPageSetDost::TPageSetDost(const OrvaneSettings& s)
    : m_savePrint(checkBox(tr("Печат"), "SavePrint", s.savePrint)),
      m_saveNewPrice(checkBox(tr("Нова цена"), "SaveNewPrice", s.saveNewPrice)),
      m_saveExit(checkBox(tr("Изход"), "SaveExit", s.saveExit)) {
    // Only the three "При запис" boxes reach the settings; the two groups below them hold
    // idleGroup's disabled boxes.
    auto* onSave = new QGroupBox(tr("При запис"));
    auto* boxes = new QVBoxLayout(onSave);
    boxes->addWidget(m_savePrint);
    boxes->addWidget(m_saveNewPrice);
    boxes->addWidget(m_saveExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(onSave);
    layout->addWidget(idleGroup(tr("Нови цени"), {tr("Потвърждение"), tr("Изход")}));
    layout->addWidget(idleGroup(tr("Анулиране"), {tr("Потвърждение"), tr("Изход")}));
    layout->addStretch();
}

// Each box maps to one flag, written whether or not it changed.
void TPageSetDost::save(OrvaneSettings& s) const {
    s.savePrint = m_savePrint->isChecked();
    s.saveNewPrice = m_saveNewPrice->isChecked();
    s.saveExit = m_saveExit->isChecked();
}

// ---- "Продажби" ----

TPageSetSell::TPageSetSell() {
    // Every box on this page comes from idleGroup and is disabled.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        idleGroup(tr("При запис"), {tr("Печат"), tr("Нова цена"), tr("Експорт везна"), tr("Изход")}));
    layout->addWidget(idleGroup(tr("Анулиране"), {tr("Потвърждение"), tr("Изход")}));
    layout->addStretch();
}

// ---- "Заявки" ----

TPageSetReq::TPageSetReq(const OrvaneSettings& s, const FirmData& firm, Prompter& prompter)
    : m_prompter(prompter), m_reportFolder(firm.reportPath), m_total(keyEdit("ReportTotal", s.reportTotal)),
      m_stoki(keyEdit("ReportStoki", s.reportStoki)), m_doc(keyEdit("ReportDoc", s.reportDoc)),
      m_printNull(checkBox(tr("Печат с нулево количество"), "PrintNullReq", s.printNullReq)),
      m_fillNull(checkBox(tr("Нулево количество за заявка"), "FillNullReq", s.fillNullReq)) {
    // The three report edits start from the stored names, and m_reportFolder, the firm's report
    // path, is passed to chooseFile along with the file filters.
    auto* group = new QGroupBox(tr("Request"));
    auto* form = new QFormLayout(group);
    // Called only inside the constructor, so capturing form by reference is fine. Each button is
    // named "choose" plus its edit's key, for example "chooseReportTotal".
    const auto reportRow = [&](const QString& caption, QLineEdit* edit) {
        QPushButton* dots = dotsButton("choose" + edit->objectName());
        // The edit pointer is captured by value, so each button fills its own field.
        connect(dots, &QPushButton::clicked, this, guard(m_prompter, [this, edit] { chooseReport(edit); }));
        form->addRow(caption, withChoiceButton(edit, dots));
    };
    reportRow(tr("Total"), m_total);
    reportRow(tr("Stoki"), m_stoki);
    reportRow(tr("Document"), m_doc);
    form->addRow(m_printNull);
    form->addRow(m_fillNull);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

void TPageSetReq::chooseReport(QLineEdit* edit) {
    const auto chosen = m_prompter.chooseFile(tr("Избор на репорт").toStdString(),
                                              "Report files (*.prt);;All files (*)", m_reportFolder);
    // Only the file name is kept and the folder is dropped: choosing a total.prt file writes
    // "total.prt". A cancelled choice or a path that does not exist leaves the edit unchanged.
    if (chosen && QFileInfo::exists(text(*chosen))) edit->setText(QFileInfo(text(*chosen)).fileName());
}

void TPageSetReq::save(OrvaneSettings& s) const {
    // Texts are saved as typed; an empty edit stores an empty name.
    s.reportTotal = m_total->text().toStdString();
    s.reportStoki = m_stoki->text().toStdString();
    s.reportDoc = m_doc->text().toStdString();
    s.printNullReq = m_printNull->isChecked();
    s.fillNullReq = m_fillNull->isChecked();
}

// ---- "Принтер" ----

TPageSetPrint::TPageSetPrint(const OrvaneSettings& s)
    : m_printer(keyEdit("Printer", s.printer)), m_textPrint(new QRadioButton(tr("ДОС печат"))),
      m_graphicPrint(new QRadioButton(tr("Графичен печат"))), m_textOptions(new QWidget),
      m_escModel(choiceBox("ESCModel", OrvaneSettings::escModelChoices(),
                           OrvaneSettings::choiceIndex(OrvaneSettings::escModelChoices(), s.escModel))),
      m_needCyr(checkBox(tr("Кирилизиране"), "NeedCyr", s.needCyr)) {
    m_textPrint->setObjectName("TextPrint");
    m_graphicPrint->setObjectName("GraphicPrint");
    (s.textPrint ? m_textPrint : m_graphicPrint)->setChecked(true);
    QPushButton* dots = dotsButton("choosePrinter");
    connect(dots, &QPushButton::clicked, this, &TPageSetPrint::choosePrinter);

    auto* options = new QFormLayout(m_textOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->addRow(tr("ESC models"), m_escModel);
    options->addRow(m_needCyr);
    // The text-print options start visible only for text printing and then follow the "ДОС печат"
    // button's toggled signal, hiding when graphic printing is chosen.
    m_textOptions->setVisible(s.textPrint);
    connect(m_textPrint, &QRadioButton::toggled, m_textOptions, &QWidget::setVisible);

    auto* form = new QFormLayout;
    form->addRow(tr("Принтер"), withChoiceButton(m_printer, dots));
    form->addRow(m_textPrint);
    form->addRow(m_graphicPrint);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_textOptions);
    layout->addStretch();
}

void TPageSetPrint::choosePrinter() {
    TDlgChoicePrinter dialog(devices::installedPrinters(), this);
    // Cancelling leaves the printer edit as it was.
    if (dialog.exec() != QDialog::Accepted) return;
    // An accepted dialog with no current row also leaves the printer edit as it was.
    if (const auto name = dialog.chosen()) m_printer->setText(text(*name));
}

void TPageSetPrint::save(OrvaneSettings& s) const {
    s.printer = m_printer->text().toStdString();
    s.textPrint = m_textPrint->isChecked();
    // A stored family that is none of the list's exactly is not selected and is saved empty.
    s.escModel = m_escModel->currentIndex() >= 0 ? m_escModel->currentText().toStdString() : std::string();
    s.needCyr = m_needCyr->isChecked();
}

// ---- "Бон" ----

TPageSetBon::TPageSetBon(const OrvaneSettings& s) : m_void(checkBox(tr("Анулиране"), "Void", s.bonVoid)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_void);
    layout->addStretch();
}

void TPageSetBon::save(OrvaneSettings& s) const {
    s.bonVoid = m_void->isChecked();
}

// ---- "Избор на принтер" ----

TDlgChoicePrinter::TDlgChoicePrinter(const std::vector<std::string>& printers, QWidget* parent)
    : QDialog(parent), m_printers(new QListWidget(this)) {
    dragAnywhere(this);
    setWindowTitle(tr("Избор на принтер"));
    m_printers->setObjectName("printers");
    for (const std::string& name : printers)
        m_printers->addItem(text(name));
    // On an empty list this leaves no current item, and chosen() then returns nullopt.
    m_printers->setCurrentRow(0);
    // A double-click accepts with the clicked row already current.
    connect(m_printers, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("Избор"), QDialogButtonBox::AcceptRole)->setObjectName("choose");
    buttons->addButton(tr("Отказ"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // With no printers the note appears above the empty list.
    if (printers.empty()) layout->addWidget(new QLabel(tr("Няма инсталирани принтери.")));
    layout->addWidget(m_printers);
    layout->addWidget(buttons);
}

std::optional<std::string> TDlgChoicePrinter::chosen() const {
    // Meant to be read after exec: a rejected dialog gives nullopt even when a row is selected.
    if (result() != QDialog::Accepted || !m_printers->currentItem()) return std::nullopt;
    return m_printers->currentItem()->text().toStdString();
}

// ---- "Предпочитания" ----

TDlgSettings::TDlgSettings(OrvaneShell& shell, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_shell(shell), m_tabs(new QTabWidget(this)) {
    dragAnywhere(this);
    setWindowTitle(tr("Предпочитания"));
    m_tabs->setObjectName("tabs");
    // Every tab's caption whole: the dialog is as wide as its nine tabs, none hidden behind arrows.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->tabBar()->setElideMode(Qt::ElideNone);
    const OrvaneSettings& s = shell.settings();
    // addPage appends to m_pages and to the tabs together, so save visits the pages in tab order.
    const auto addPage = [this](SettingsPage* page, const QString& caption) {
        m_pages.push_back(page);
        m_tabs->addTab(page, caption);
    };
    addPage(new TPageSetGlobal(s), tr("Глобални"));
    addPage(new SettingsPage, tr("Стоки"));
    addPage(new TPageSetDost(s), tr("Доставки"));
    addPage(new TPageSetSell, tr("Продажби"));
    addPage(new SettingsPage, tr("Ревизии"));
    addPage(new TPageSetReq(s, shell.firmData(), prompter), tr("Заявки"));
    addPage(new TPageSetPrint(s), tr("Принтер"));
    addPage(new SettingsPage, tr("Предупреждения"));
    addPage(new TPageSetBon(s), tr("Бон"));
    m_tabs->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(saveCancelRow(this, prompter, [this] { save(); }));
}

void TDlgSettings::save() {
    // Starting from a copy of the current settings keeps every key that no page writes.
    OrvaneSettings edited = m_shell.settings();
    for (const SettingsPage* page : m_pages)
        page->save(edited);
    // The shell receives the whole edited set in one call, after every page has written into it.
    m_shell.savePreferences(edited);
}

} // namespace velmora::backoffice
