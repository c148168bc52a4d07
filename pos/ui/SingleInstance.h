#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace velmora::pos {

// One running copy per machine and user: a second start tells the first to come to the front
// and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    // True when another copy runs (it has been asked to come forward).
    bool anotherRuns() const { return m_another; }

signals:
    void raiseRequested();

private:
    QLocalServer* m_server = nullptr;
    bool m_another = false;
};

} // namespace velmora::pos
