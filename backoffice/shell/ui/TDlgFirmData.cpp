#include "backoffice/shell/ui/TDlgFirmData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora::backoffice {

namespace {

struct Field {
    const char* key;
    const char* label;
    std::string FirmData::*member;
    int width;
    bool bank;
};

const std::vector<Field>& fields() {
    using F = FirmData;
    static const std::vector<Field> all = {
        {"Name", "Име", &F::name, F::NameWidth, false},
        {"Town", "Град", &F::town, F::NameWidth, false},
        {"Address", "Адрес", &F::address, F::NameWidth, false},
        {"MOL", "МОЛ", &F::mol, F::NameWidth, false},
        {"VATNum", "Данъчен №", &F::vatNum, F::NumberWidth, false},
        {"Bulstat", "БУЛСТАТ", &F::bulstat, F::NumberWidth, false},
        {"Place", "Място на и-не", &F::place, F::PlaceWidth, false},
        {"BName", "Банка", &F::bName, F::NameWidth, true},
        {"BAcc", "Сметка", &F::bAcc, F::NumberWidth, true},
        {"BCode", "Код", &F::bCode, F::NumberWidth, true},
        {"BNameVAT", "Банка ДДС", &F::bNameVat, F::NameWidth, true},
        {"BAccVAT", "Сметка ДДС", &F::bAccVat, F::NumberWidth, true},
        {"BCodeVAT", "Код ДДС", &F::bCodeVat, F::NumberWidth, true},
    };
    return all;
}

} // namespace

TDlgFirmData::TDlgFirmData(OrvaneShell& shell, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_shell(shell), m_prompter(prompter), m_vatReg(new QCheckBox(tr("Регистрирана по ДДС"), this)) {
    setWindowTitle(tr("Данни на фирмата"));
    const FirmData& firm = shell.firmData();
    auto* tabs = new QTabWidget(this);
    auto* data = new QWidget;
    auto* bank = new QWidget;
    auto* dataForm = new QFormLayout(data);
    auto* bankForm = new QFormLayout(bank);
    for (const Field& f : fields()) {
        auto* edit = new QLineEdit(QString::fromStdString(firm.*f.member));
        edit->setObjectName(f.key);
        edit->setMaxLength(f.width);
        (f.bank ? bankForm : dataForm)->addRow(tr(f.label), edit);
        m_edits[f.key] = edit;
    }
    auto* vat = new QLineEdit(QString::fromStdString(firm.vat.toString(2)));
    vat->setObjectName("VAT");
    vat->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(\d{1,3}([.,]\d{0,2})?)"), vat));
    m_edits["VAT"] = vat;
    m_vatReg->setChecked(firm.vatReg);
    dataForm->addRow(tr("ДДС %"), vat);
    dataForm->addRow(QString(), m_vatReg);
    tabs->addTab(data, tr("Данни"));
    tabs->addTab(bank, tr("Банка"));

    auto* save = new QPushButton(tr("Запис"), this);
    auto* cancel = new QPushButton(tr("Отказ"), this);
    connect(save, &QPushButton::clicked, this, &TDlgFirmData::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
}

void TDlgFirmData::save() {
    FirmData firm = m_shell.firmData();
    for (const Field& f : fields())
        firm.*f.member = m_edits.at(f.key)->text().toStdString();
    firm.vatReg = m_vatReg->isChecked();
    firm.vat = common::Decimal::parse(m_edits.at("VAT")->text().toStdString()).value_or(firm.vat).rounded(2);
    try {
        m_shell.saveFirmData(firm);
    } catch (const std::exception& e) {
        m_prompter.message(e.what());
        return;
    }
    accept();
}

} // namespace velmora::backoffice
