#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmora::components {

// SIGTERM (a shutdown, a service manager), SIGINT and SIGHUP end a program (Tillo, Orvane) as closing it
// would: between two events, never in the middle of a command, with its connections closed on the way out.
//
// The signals are blocked in every thread (db::Engine::blockStopSignals, first thing in the
// program) and read from a signalfd in the event loop instead: no handler ever runs, the engine's
// included.
class StopSignals : public QObject {
    Q_OBJECT
public:
    // Reads the blocked signals. The first one closes every open dialog and leaves every event loop,
    // so that QApplication::exec() and any QDialog::exec() return.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // The signal that asked the program to end; 0 while none has. An event loop entered after one arrived
    // (QApplication::exec() resets the request) must not be entered at all.
    int received() const { return m_received; }

private:
    void readSignals();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    int m_received = 0;
};

} // namespace velmora::components
