#pragma once

// The settings dialog and its pages ("Глобални", "Доставки", ...).
#include <QDialog>
#include <QWidget>

#include <optional>
#include <vector>

#include "backoffice/base/core/OrvaneShell.h"
#include "backoffice/base/core/Prompter.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace velmora::backoffice {

// A tab of the settings dialog: shows the values in memory when it is made and copies its controls
// back on "Запис". Each control is named after the key it edits ("PLULength", "ESCModel", ...).
// A tab that carries no behaviour saves nothing.
class SettingsPage : public QWidget {
public:
    using QWidget::QWidget;
    virtual void save(OrvaneSettings&) const {}
};

// "Глобални": PLU lengths, prices with VAT, the default VAT group, the rounding and the date format.
class TPageSetGlobal : public SettingsPage {
public:
    explicit TPageSetGlobal(const OrvaneSettings& s);
    void save(OrvaneSettings& s) const override;

private:
    QSpinBox *m_pluLength, *m_pluMenuLength, *m_roundQuan, *m_roundLv, *m_roundVal;
    QCheckBox* m_priceWithVat;
    QComboBox *m_vatGroup, *m_dataFormat;
};

// "Доставки": what happens when a delivery is saved.
class TPageSetDost : public SettingsPage {
public:
    explicit TPageSetDost(const OrvaneSettings& s);
    void save(OrvaneSettings& s) const override;

private:
    QCheckBox *m_savePrint, *m_saveNewPrice, *m_saveExit;
};

// "Продажби": its boxes are shown, none of them is kept.
class TPageSetSell : public SettingsPage {
public:
    TPageSetSell();
};

// "Заявки": the report files of a request and its zero quantities.
class TPageSetReq : public SettingsPage {
public:
    TPageSetReq(const OrvaneSettings& s, const FirmData& firm, Prompter& prompter);
    void save(OrvaneSettings& s) const override;

private:
    // The "..." of a report file: the name, without its folder, of an existing file chosen.
    void chooseReport(QLineEdit* edit);

    Prompter& m_prompter;
    std::string m_reportFolder;
    QLineEdit *m_total, *m_stoki, *m_doc;
    QCheckBox *m_printNull, *m_fillNull;
};

// "Принтер": the printer of text reports; the escape codes and the Cyrillic conversion show only for
// text printing and keep their values while hidden.
class TPageSetPrint : public SettingsPage {
public:
    explicit TPageSetPrint(const OrvaneSettings& s);
    void save(OrvaneSettings& s) const override;

private:
    void choosePrinter();

    QLineEdit* m_printer;
    QRadioButton *m_textPrint, *m_graphicPrint;
    QWidget* m_textOptions;
    QComboBox* m_escModel;
    QCheckBox* m_needCyr;
};

// "Бон": the void of POS bills.
class TPageSetBon : public SettingsPage {
public:
    explicit TPageSetBon(const OrvaneSettings& s);
    void save(OrvaneSettings& s) const override;

private:
    QCheckBox* m_void;
};

// "Избор на принтер": the printers the print server has, the first one selected.
class TDlgChoicePrinter : public QDialog {
    Q_OBJECT
public:
    TDlgChoicePrinter(const std::vector<std::string>& printers, QWidget* parent = nullptr);
    // The printer selected when "Избор" closed the dialog.
    std::optional<std::string> chosen() const;

private:
    QListWidget* m_printers;
};

// "Предпочитания": the program-wide settings on their tabs. "Запис" copies every tab's values, in the
// tab order, writes them to the settings file and puts them in force at once; "Отказ" changes nothing.
class TDlgSettings : public QDialog {
    Q_OBJECT
public:
    TDlgSettings(OrvaneShell& shell, Prompter& prompter, QWidget* parent = nullptr);
    QTabWidget& tabs() const { return *m_tabs; }

private:
    // Throws when the settings file cannot be written.
    void save();

    OrvaneShell& m_shell;
    QTabWidget* m_tabs;
    std::vector<SettingsPage*> m_pages;
};

} // namespace velmora::backoffice
