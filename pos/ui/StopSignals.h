#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmora::pos {

// SIGTERM (a shutdown, a service manager), SIGINT and SIGHUP end Tillo as closing it would: between
// two events, never in the middle of a command, with its connections closed on the way out.
//
// The database engine puts handlers of its own on SIGINT and SIGTERM that shut its connections
// down and leave the program running on them. So the signals are blocked in every thread and read
// from a signalfd in the event loop instead: no handler ever runs, the engine's included.
class StopSignals : public QObject {
    Q_OBJECT
public:
    // Blocks the signals in the calling thread and so in every thread it starts later. Call it first
    // thing, before Qt or the database engine start threads of their own: a thread that does not
    // block them would take them into the engine's handler.
    static void block();

    // Reads the blocked signals. The first one closes every open dialog and leaves every event loop,
    // so that QApplication::exec() and any QDialog::exec() return.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // The signal that asked Tillo to end; 0 while none has. An event loop entered after one arrived
    // (QApplication::exec() resets the request) must not be entered at all.
    int received() const { return m_received; }

private:
    void readSignals();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    int m_received = 0;
};

} // namespace velmora::pos
