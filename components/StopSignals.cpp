#include "components/StopSignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/signalfd.h>
#include <unistd.h>

#include "db/Engine.h"

namespace velmora::components {

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    const sigset_t set = db::Engine::stopSignals();
    m_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        throw std::runtime_error(std::string("Cannot read the stop signals: ") + std::strerror(errno));
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readSignals);
}

StopSignals::~StopSignals() {
    delete m_notifier;
    close(m_fd);
}

void StopSignals::readSignals() {
    signalfd_siginfo info{};
    while (read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (m_received != 0)
            continue;
        m_received = static_cast<int>(info.ssi_signo);
        std::fprintf(stderr, "%s: ending on %s\n", qPrintable(QCoreApplication::applicationName()),
                     strsignal(m_received));
    }
    if (m_received == 0)
        return;
    // A dialog's own event loop would end too, but the dialog would stay on the screen; closed, it
    // answers as Esc would (a question "No", the log-in cancelled) and its command ends normally.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    QCoreApplication::exit(0);
}

} // namespace velmora::components
