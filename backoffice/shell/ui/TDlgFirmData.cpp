/*
 * Edits the connected firm's record. There is one line edit per entry of firmDataKeys(), placed on
 * the "Данни" or "Банка" page by the labels table, plus the VAT percentage and the VAT-registered
 * box. Each edit is kept in m_edits under its key and also carries that key as its object name.
 * save copies the current FirmData, writes each edit back through the key's member pointer, then
 * sets the VAT fields and hands the record to saveFirmData.
 */
#include "backoffice/shell/ui/TDlgFirmData.h"

#include "backoffice/base/ui/DialogParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora::backoffice {

namespace {

// The label of each firm-data key and whether it is on the "Банка" page.
struct Label {
    const char* text;
    bool bank;
};

const std::map<std::string, Label>& labels() {
    // Every key that firmDataKeys() returns must appear here: labels().at throws std::out_of_range
    // for a missing one, and the dialog then fails to build.
    static const std::map<std::string, Label> all = {
        {"Name", {"Име", false}},
        {"Town", {"Град", false}},
        {"Address", {"Адрес", false}},
        {"MOL", {"МОЛ", false}},
        {"VATNum", {"Данъчен №", false}},
        {"Bulstat", {"БУЛСТАТ", false}},
        {"Place", {"Място на и-не", false}},
        {"BName", {"Банка", true}},
        {"BAcc", {"Сметка", true}},
        {"BCode", {"Код", true}},
        {"BNameVAT", {"Банка ДДС", true}},
        {"BAccVAT", {"Сметка ДДС", true}},
        {"BCodeVAT", {"Код ДДС", true}},
    };
    return all;
}

} // namespace

TDlgFirmData::TDlgFirmData(OrvaneShell& shell, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_shell(shell), m_prompter(prompter),
      m_vatReg(new QCheckBox(tr("Регистрирана по ДДС"), this)) {
    dragAnywhere(this);
    setWindowTitle(tr("Данни на фирмата"));
    const FirmData& firm = shell.firmData();
    auto* tabs = new QTabWidget(this);
    auto* data = new QWidget;
    auto* bank = new QWidget;
    auto* dataForm = new QFormLayout(data);
    auto* bankForm = new QFormLayout(bank);
    for (const FirmDataKey& k : firmDataKeys()) {
        const Label& label = labels().at(k.key);
        // firm.*k.member reads the string field named by the key's member pointer, so one loop
        // serves every text field.
        auto* edit = new QLineEdit(QString::fromStdString(firm.*k.member));
        edit->setObjectName(k.key);
        // The key's width caps how many characters can be typed.
        edit->setMaxLength(k.width);
        (label.bank ? bankForm : dataForm)->addRow(tr(label.text), edit);
        m_edits[k.key] = edit;
    }
    auto* vat = new QLineEdit(QString::fromStdString(firm.vat.toString(2)));
    vat->setObjectName("VAT");
    // Accepts one to three digits, then optionally a point or a comma with up to two decimals.
    // "20", "20,5" and "9.99" pass; "1000" does not.
    vat->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(\d{1,3}([.,]\d{0,2})?)"), vat));
    m_edits["VAT"] = vat;
    m_vatReg->setChecked(firm.vatReg);
    dataForm->addRow(tr("ДДС %"), vat);
    dataForm->addRow(QString(), m_vatReg);
    tabs->addTab(data, tr("Данни"));
    tabs->addTab(bank, tr("Банка"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(saveCancelRow(this, m_prompter, [this] { save(); }));
}

void TDlgFirmData::save() {
    FirmData firm = m_shell.firmData();
    for (const FirmDataKey& k : firmDataKeys())
        firm.*k.member = m_edits.at(k.key)->text().toStdString();
    firm.vatReg = m_vatReg->isChecked();
    // Text that Decimal::parse rejects keeps the stored rate. Whichever value is kept is then
    // rounded to two places.
    firm.vat = common::Decimal::parse(m_edits.at("VAT")->text().toStdString()).value_or(firm.vat).rounded(2);
    m_shell.saveFirmData(firm);
}

} // namespace velmora::backoffice
