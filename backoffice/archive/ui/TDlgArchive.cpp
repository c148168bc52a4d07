/*
 * Archives the chosen firm's database into today's file in its archive folder, showing the
 * engine's lines and a percentage bar. The work runs on the GUI thread inside start. appendLine
 * pumps pending events without user input, so the text and bar repaint while Archiving::archive is
 * still running. A second run on the same day targets the same file name.
 */
#include "backoffice/archive/ui/TDlgArchive.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/archive/core/Archiving.h"
#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice {

TDlgArchive::TDlgArchive(std::vector<ArchiveFirm> firms, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_firms(std::move(firms)), m_prompter(prompter), m_firm(new QComboBox),
      m_memo(new QPlainTextEdit), m_progress(new QProgressBar) {
    setWindowTitle(tr("Архивиране"));
    resize(560, 420);
    m_firm->setObjectName("firm");
    for (const ArchiveFirm& f : m_firms)
        m_firm->addItem(QString::fromStdString(f.name));
    // No firm is preselected, so "Старт" does nothing until the user picks one.
    m_firm->setCurrentIndex(-1);
    m_memo->setObjectName("output");
    m_memo->setReadOnly(true);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    auto* form = new QFormLayout;
    form->addRow(tr("Фирма"), m_firm);
    auto* start = new QPushButton(tr("Старт"));
    start->setObjectName("start");
    auto* cancel = new QPushButton(tr("Отказ"));
    cancel->setObjectName("cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_memo, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    // Start runs through guard together with the prompter, like every action of these dialogs.
    connect(start, &QPushButton::clicked, this, guard(m_prompter, this, &TDlgArchive::start));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TDlgArchive::output() const {
    return m_memo->toPlainText();
}

void TDlgArchive::appendLine(const QString& line) {
    m_memo->appendPlainText(line);
    // The lines are shown as the engine writes them, not all at the end.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TDlgArchive::start() {
    const int index = m_firm->currentIndex();
    // currentIndex is -1 while nothing is chosen, which this range check turns into no action.
    if (index < 0 || index >= static_cast<int>(m_firms.size())) return;
    const ArchiveFirm& firm = m_firms[static_cast<std::size_t>(index)];
    m_memo->clear();
    // Output and bar are reset, so a repeated start shows only the latest run.
    m_progress->setValue(0);
    const std::string file = Archiving::archiveFile(firm.archiveFolder, common::Date::today());
    Archiving::archive(
        firm.database, file, [this](const std::string& line) { appendLine(QString::fromStdString(line)); },
        [this](int done, int total) {
            // Percent of tables done: 3 of 12 gives 25. A total of 0 (nothing counted) leaves the
            // bar as it is and avoids a division by zero.
            if (total > 0) m_progress->setValue(done * 100 / total);
        });
}

} // namespace velmora::backoffice
