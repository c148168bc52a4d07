#pragma once

// "Възстановаване": a firm's database restored from one of its archives.
#include <QDialog>

#include <functional>
#include <vector>

#include "backoffice/archive/core/ArchiveFirm.h"
#include "backoffice/base/core/Prompter.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace velmora::backoffice {

// A "Фирма" list, the files of the firm's archive folder, a panel with the archive chosen (by a
// double-click), the engine's output, "Старт" and "Отказ". Before the restore, `closeOwnConnection`
// lets the program go of the database; the restore then is refused while another program is attached.
class TDlgUnArch : public QDialog {
    Q_OBJECT
public:
    TDlgUnArch(std::vector<ArchiveFirm> firms, Prompter& prompter, std::function<void()> closeOwnConnection,
               QWidget* parent = nullptr);

    // "Старт": nothing without a firm chosen.
    void start();
    void chooseFirm(int index);
    // The double-click: the first selected entry that is a file goes to the panel.
    void takeSelectedFile();

    QListWidget* fileList() const { return m_files; }
    QString chosenFile() const;
    QString output() const;

private:
    void appendLine(const QString& line);

    std::vector<ArchiveFirm> m_firms;
    Prompter& m_prompter;
    std::function<void()> m_closeOwnConnection;
    QComboBox* m_firm;
    QListWidget* m_files;
    QLabel* m_panel;
    QPlainTextEdit* m_memo;
    QString m_folder;
};

} // namespace velmora::backoffice
