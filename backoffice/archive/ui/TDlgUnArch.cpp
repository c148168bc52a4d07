/*
 * Restores a firm's database from one of its archives. Choosing a firm lists its *.bak files and
 * puts the folder in the panel, and a double-click replaces the panel's text with a bare file
 * name. m_folder is shared by chooseFirm, takeSelectedFile and start, and start joins it with the
 * panel's text to get the archive path. start asks first, then lets the program close its own
 * connection, and then calls Archiving::recover, which throws on refusal or failure.
 */
#include "backoffice/archive/ui/TDlgUnArch.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/archive/core/Archiving.h"
#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice {

TDlgUnArch::TDlgUnArch(std::vector<ArchiveFirm> firms, Prompter& prompter,
                       std::function<void()> closeOwnConnection, QWidget* parent)
    : QDialog(parent), m_firms(std::move(firms)), m_prompter(prompter),
      m_closeOwnConnection(std::move(closeOwnConnection)), m_firm(new QComboBox), m_files(new QListWidget),
      m_panel(new QLabel), m_memo(new QPlainTextEdit) {
    setWindowTitle(tr("Възстановаване"));
    resize(560, 480);
    m_firm->setObjectName("firm");
    for (const ArchiveFirm& f : m_firms)
        m_firm->addItem(QString::fromStdString(f.name));
    // The items are added and the selection cleared before the signal is connected, so chooseFirm
    // first runs on the user's own choice.
    m_firm->setCurrentIndex(-1);
    m_files->setObjectName("files");
    m_panel->setObjectName("chosen");
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Sunken);
    m_memo->setObjectName("output");
    m_memo->setReadOnly(true);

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
    layout->addWidget(m_files, 1);
    layout->addWidget(m_panel);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
    connect(m_firm, &QComboBox::currentIndexChanged, this, guard(m_prompter, this, &TDlgUnArch::chooseFirm));
    connect(m_files, &QListWidget::itemDoubleClicked, this,
            guard(m_prompter, this, &TDlgUnArch::takeSelectedFile));
    connect(start, &QPushButton::clicked, this, guard(m_prompter, this, &TDlgUnArch::start));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TDlgUnArch::chosenFile() const {
    return m_panel->text();
}
QString TDlgUnArch::output() const {
    return m_memo->toPlainText();
}

void TDlgUnArch::chooseFirm(int index) {
    // The list is emptied even for an invalid index, so no stale files of another firm remain.
    m_files->clear();
    if (index < 0 || index >= static_cast<int>(m_firms.size())) return;
    m_folder = QString::fromStdString(m_firms[static_cast<std::size_t>(index)].archiveFolder);
    // The slash lets start and takeSelectedFile simply append a file name.
    if (!m_folder.isEmpty() && !m_folder.endsWith('/')) m_folder += '/';
    // The panel holds the folder until a file is double-clicked.
    m_panel->setText(m_folder);
    // An empty folder string makes QDir list the current directory.
    const QDir dir(m_folder);
    // The newest archive first.
    m_files->addItems(dir.entryList({"*.bak"}, QDir::Files, QDir::Name | QDir::Reversed));
}

void TDlgUnArch::takeSelectedFile() {
    for (const QListWidgetItem* item : m_files->selectedItems())
        if (QFileInfo(m_folder + item->text()).isFile()) {
            // Only the name goes to the panel; start puts m_folder in front of it.
            m_panel->setText(item->text());
            return;
        }
}

void TDlgUnArch::appendLine(const QString& line) {
    m_memo->appendPlainText(line);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TDlgUnArch::start() {
    const int index = m_firm->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_firms.size())) return;
    const ArchiveFirm& firm = m_firms[static_cast<std::size_t>(index)];
    // Until a file is chosen the panel holds the folder itself, which the restore then reports missing.
    const std::string archive = (m_folder + m_panel->text()).toStdString();
    // The question names both the database path and the full archive path; a "no" leaves
    // everything untouched.
    if (!m_prompter.ask(
            tr("Базата данни %1 ще бъде заменена с архива %2. Продължаване?")
                .arg(QString::fromStdString(firm.database.database), QString::fromStdString(archive))
                .toStdString(),
            tr("Потвърждение").toStdString()))
        return;
    m_memo->clear();
    // The program's own connection would count among the other attachments recover refuses on, so
    // it is closed before the call.
    if (m_closeOwnConnection) m_closeOwnConnection();
    Archiving::recover(firm.database, archive,
                       [this](const std::string& line) { appendLine(QString::fromStdString(line)); });
    // Reached only when recover returned without throwing.
    appendLine(tr("Базата данни е възстановена."));
}

} // namespace velmora::backoffice
