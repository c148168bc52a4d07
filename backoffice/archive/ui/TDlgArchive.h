#pragma once

// "Архивиране": today's archive of a firm's database.
#include <QDialog>

#include <vector>

#include "backoffice/archive/core/ArchiveFirm.h"
#include "backoffice/base/core/Prompter.h"

class QComboBox;
class QPlainTextEdit;
class QProgressBar;

namespace velmora::backoffice {

// A "Фирма" list, the engine's output line by line, a progress bar, "Старт" and "Отказ". The archive goes
// to s<yyyymmdd>.bak in the firm's archive folder and replaces one of the same day only once verified.
class TDlgArchive : public QDialog {
    Q_OBJECT
public:
    TDlgArchive(std::vector<ArchiveFirm> firms, Prompter& prompter, QWidget* parent = nullptr);

    // "Старт": nothing without a firm chosen.
    void start();
    QComboBox* firmList() const { return m_firm; }
    QString output() const;

private:
    void appendLine(const QString& line);

    std::vector<ArchiveFirm> m_firms;
    Prompter& m_prompter;
    QComboBox* m_firm;
    QPlainTextEdit* m_memo;
    QProgressBar* m_progress;
};

} // namespace velmora::backoffice
